#pragma once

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

/// A list of words held compactly: every word's bytes back to back in one buffer, and where each one
/// starts. A word costs its length plus 4 bytes, where a list of strings costs 32 bytes a word before
/// the first letter. Words are read as std::string_view, valid until the list changes. Up to 4 GiB of
/// letters.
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
        std::string_view operator*() const { return (*_list)[_index]; }
        const_iterator& operator++() {
            ++_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return _index == other._index; }

    private:
        friend class WordList;
        const_iterator(const WordList* list, size_t index) : _list(list), _index(index) {}
        const WordList* _list = nullptr;
        size_t _index = 0;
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

    size_t size() const { return _starts.empty() ? 0 : _starts.size() - 1; }
    bool empty() const { return _starts.size() <= 1; }
    std::string_view operator[](size_t i) const {
        assert(i < size() && "WordList: index past the end");
        return std::string_view(_chars.data() + _starts[i], _starts[i + 1] - _starts[i]);
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(std::string_view word) {
        assert(_chars.size() + word.size() <= UINT32_MAX && "WordList: more than 4 GiB of letters");
        if (_starts.empty()) {
            _starts.push_back(0);
        }
        _chars.append(word);
        _starts.push_back(static_cast<uint32_t>(_chars.size()));
    }
    void clear() {
        _chars.clear();
        _starts.clear();
    }
    /// Room for `words` more words of `letters` bytes in all, so that filling the list moves nothing.
    void reserve(size_t words, size_t letters) {
        _chars.reserve(_chars.size() + letters);
        _starts.reserve(size() + words + 1);
    }

    /// Gives back the room no word uses, at the cost of a moment's copy of the list.
    void shrink_to_fit() {
        _chars.shrink_to_fit();
        _starts.shrink_to_fit();
    }

    /// Bytes the list holds (its letters and where each word starts, with the room reserved).
    size_t Bytes() const { return _chars.capacity() + _starts.capacity() * sizeof(uint32_t); }

    /// The same words in the same order.
    bool operator==(const WordList& other) const {
        return _starts == other._starts && _chars == other._chars;
    }

private:
    /// The words, back to back, without separators.
    std::string _chars;
    /// Where each word starts in _chars, and one more entry for where the last one ends; empty for an
    /// empty list.
    std::vector<uint32_t> _starts;
};

template <class Pick>
WordList WordList::FromLines(std::string text, Pick&& pick) {
    WordList list;
    size_t lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    list._starts.reserve(lines + 1);
    list._starts.push_back(0);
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
            kept += word.size();
            list._starts.push_back(static_cast<uint32_t>(kept));
        }
        at = end + 1;
    }
    text.resize(kept);
    if (list._starts.size() == 1) {
        list._starts.clear();
    }
    list._chars = std::move(text);
    return list;
}

}  // namespace game
