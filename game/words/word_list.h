#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

/// A list of words held compactly: every word's bytes back to back in one buffer, one byte a word for
/// its length, and where every 16th word starts. A word costs its length plus a little over a byte,
/// where a list of strings costs 32 bytes a word before the first letter. Words are read as
/// std::string_view, valid until the list changes. Up to 4 GiB of letters; a word may be of any length
/// (those of 255 bytes or more keep their length aside, at 8 bytes more).
class WordList {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::string_view;
        using pointer = void;

        const_iterator() = default;
        std::string_view operator*() const { return std::string_view(_at, Length()); }
        const_iterator& operator++() {
            _at += Length();
            ++_length;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return _length == other._length; }

    private:
        friend class WordList;
        const_iterator(const WordList* list, size_t index, size_t at)
            : _list(list), _at(list->_chars.data() + at), _length(list->_lengths.data() + index) {}
        uint32_t Length() const {
            return *_length != LongWord
                       ? *_length
                       : _list->Length(static_cast<size_t>(_length - _list->_lengths.data()));
        }
        const WordList* _list = nullptr;
        /// The word's first letter.
        const char* _at = nullptr;
        /// The word's entry in the list's lengths.
        const uint8_t* _length = nullptr;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    WordList() = default;
    WordList(std::initializer_list<std::string_view> words) {
        for (std::string_view word : words) {
            push_back(word);
        }
    }

    /// Keeps, line by line, the word `pick` finds in each line of `text` ('\n' ends a line, the last one
    /// may go without): pick(line) returns the part of the line to keep, or an empty view to leave the
    /// line out. The list takes over the text's buffer and moves the kept words to its front, so a file
    /// read whole becomes a list without a second copy of its words; the room of the line ends and of
    /// the lines left out stays with it until shrink_to_fit.
    template <class Pick>
    static WordList FromLines(std::string text, Pick&& pick);

    size_t size() const { return _lengths.size(); }
    bool empty() const { return _lengths.empty(); }
    /// The word at `i`. Walking the list with its iterator is quicker than by index: a word's place is
    /// found from the nearest 16th word before it.
    std::string_view operator[](size_t i) const {
        assert(i < size() && "WordList: index past the end");
        return std::string_view(_chars.data() + Start(i), Length(i));
    }
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, size(), _chars.size()}; }

    void push_back(std::string_view word) {
        assert(_chars.size() + word.size() <= UINT32_MAX && "WordList: more than 4 GiB of letters");
        Add(_chars.size(), word.size());
        _chars.append(word);
    }
    void clear() {
        _chars.clear();
        _lengths.clear();
        _blockStarts.clear();
        _long.clear();
    }
    /// Room for `words` more words of `letters` bytes in all, so that filling the list moves nothing.
    void reserve(size_t words, size_t letters) {
        _chars.reserve(_chars.size() + letters);
        _lengths.reserve(size() + words);
        _blockStarts.reserve((size() + words + BlockWords - 1) / BlockWords);
    }

    /// Gives back the room no word uses, at the cost of a moment's copy of the list.
    void shrink_to_fit() {
        _chars.shrink_to_fit();
        _lengths.shrink_to_fit();
        _blockStarts.shrink_to_fit();
        _long.shrink_to_fit();
    }

    /// Bytes the list holds (its letters, their lengths and where every 16th word starts, with the room
    /// reserved).
    size_t Bytes() const {
        return _chars.capacity() + _lengths.capacity() + _blockStarts.capacity() * sizeof(uint32_t) +
               _long.capacity() * sizeof(LongLength);
    }

    /// The same words in the same order.
    bool operator==(const WordList& other) const {
        return _lengths == other._lengths && _chars == other._chars && _long == other._long;
    }

    /// Whether a list in byte order (each word no less than the one before, as std::string_view compares
    /// them) holds `word`: a binary search over every 16th word, then a walk of at most 16. On a list out
    /// of order it answers, but not always rightly.
    bool SortedContains(std::string_view word) const {
        // The first block whose first word comes after `word`; the word can only be in the one before.
        size_t lo = 0;
        size_t hi = _blockStarts.size();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            const std::string_view first(_chars.data() + _blockStarts[mid], Length(mid * BlockWords));
            if (first <= word) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (lo == 0) {
            return false;
        }
        const size_t end = std::min(size(), lo * BlockWords);
        size_t at = _blockStarts[lo - 1];
        for (size_t i = (lo - 1) * BlockWords; i < end; ++i) {
            const std::string_view candidate(_chars.data() + at, Length(i));
            const int order = candidate.compare(word);
            if (order >= 0) {
                return order == 0;
            }
            at += candidate.size();
        }
        return false;
    }

private:
    /// Every 16th word's start is kept: finding a word by index walks at most 15 lengths.
    static constexpr size_t BlockWords = 16;
    /// The length kept for a word of this many bytes or more; its real length is in _long.
    static constexpr size_t LongWord = 255;
    /// A long word's place in the list and its length.
    struct LongLength {
        uint32_t Index;
        uint32_t Length;
        bool operator==(const LongLength&) const = default;
    };

    uint32_t Length(size_t i) const {
        const uint8_t length = _lengths[i];
        if (length != LongWord) [[likely]] {
            return length;
        }
        auto found =
            std::lower_bound(_long.begin(), _long.end(), i,
                             [](const LongLength& entry, size_t index) { return entry.Index < index; });
        assert(found != _long.end() && found->Index == i && "WordList: a long word without its length");
        return found->Length;
    }
    size_t Start(size_t i) const {
        const size_t block = i / BlockWords;
        size_t at = _blockStarts[block];
        for (size_t j = block * BlockWords; j < i; ++j) {
            at += Length(j);
        }
        return at;
    }
    /// Records a word of `length` bytes at the end of the list, whose letters are already in _chars.
    void Add(size_t start, size_t length) {
        if (size() % BlockWords == 0) {
            _blockStarts.push_back(static_cast<uint32_t>(start));
        }
        if (length >= LongWord) {
            _long.push_back({static_cast<uint32_t>(size()), static_cast<uint32_t>(length)});
        }
        _lengths.push_back(static_cast<uint8_t>(std::min(length, LongWord)));
    }

    /// The words, back to back, without separators.
    std::string _chars;
    /// Each word's length, LongWord for a long one.
    std::vector<uint8_t> _lengths;
    /// Where words 0, 16, 32, ... start in _chars.
    std::vector<uint32_t> _blockStarts;
    /// The lengths of the words of LongWord bytes or more, in list order; nearly always empty.
    std::vector<LongLength> _long;
};

template <class Pick>
WordList WordList::FromLines(std::string text, Pick&& pick) {
    WordList list;
    size_t lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    list._lengths.reserve(lines);
    list._blockStarts.reserve((lines + BlockWords - 1) / BlockWords);
    assert(text.size() <= UINT32_MAX && "WordList: more than 4 GiB of letters");
    char* const data = text.data();
    size_t kept = 0;
    for (size_t at = 0; at < text.size();) {
        const char* newline = static_cast<const char*>(std::memchr(data + at, '\n', text.size() - at));
        const size_t end = newline != nullptr ? static_cast<size_t>(newline - data) : text.size();
        const std::string_view line(data + at, end - at);
        const std::string_view word = pick(line);
        if (!word.empty()) {
            assert(word.data() >= line.data() && word.data() + word.size() <= line.data() + line.size() &&
                   "WordList::FromLines: pick must return a part of the line");
            // Every kept byte moves towards the front, never over a line not yet read.
            std::memmove(data + kept, word.data(), word.size());
            list.Add(kept, word.size());
            kept += word.size();
        }
        at = end + 1;
    }
    text.resize(kept);
    list._chars = std::move(text);
    return list;
}

}  // namespace game
