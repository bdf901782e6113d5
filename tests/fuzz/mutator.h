#pragma once

// Seeded mutations of valid inputs for the parsers' robustness tests: byte-level damage (flips, cuts,
// repeats, stray tokens) and, for JSON, values swapped for values of other kinds. The same seed gives
// the same inputs on every machine, so a failure repeats.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzz {

class Mutator {
public:
    explicit Mutator(uint64_t seed) : _rng(seed) {}

    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(_rng); }
    bool OneIn(size_t n) { return Below(n) == 0; }

    /// One to four byte-level changes of `text`.
    std::string Bytes(std::string text) {
        static const std::vector<std::string> tokens = {"\"",         "{",
                                                        "}",          "[",
                                                        "]",          ",",
                                                        ":",          "-",
                                                        "0",          "-1",
                                                        "1e309",      "nan",
                                                        "null",       "true",
                                                        "\\u0000",    std::string(1, '\0'),
                                                        "\xff",       "\xc3\x28",
                                                        "\n",         "\r\n",
                                                        " ",          "#",
                                                        "2147483648", "-2147483649",
                                                        "end",        "9999999999999999999",
                                                        "0.",         ".5",
                                                        "\\",         "i 3 key",
                                                        "s 99999999 "};
        int changes = 1 + static_cast<int>(Below(4));
        for (int c = 0; c < changes; ++c) {
            size_t at = Below(text.size() + 1);
            switch (Below(7)) {
                case 0:  // flip one bit
                    if (!text.empty()) {
                        text[Below(text.size())] ^= static_cast<char>(1 << Below(8));
                    }
                    break;
                case 1:  // a random byte
                    if (!text.empty()) {
                        text[Below(text.size())] = static_cast<char>(Below(256));
                    }
                    break;
                case 2:
                    text.insert(at, tokens[Below(tokens.size())]);
                    break;
                case 3:  // cut a span
                    text.erase(at, Below(32) + 1);
                    break;
                case 4:  // repeat a span
                    text.insert(at, text.substr(Below(text.size() + 1), Below(64) + 1));
                    break;
                case 5:  // cut short
                    text.resize(at);
                    break;
                case 6:  // swap two bytes
                    if (text.size() > 1) {
                        std::swap(text[Below(text.size())], text[Below(text.size())]);
                    }
                    break;
            }
        }
        return text;
    }

    /// A value of some kind that a reader may not expect where it finds it.
    nlohmann::json OddValue() {
        switch (Below(14)) {
            case 0:
                return nullptr;
            case 1:
                return -1;
            case 2:
                return 0;
            case 3:
                return 1e308;
            case 4:
                return -1e308;
            case 5:
                return 2147483648.0;
            case 6:
                return "";
            case 7:
                return std::string(300, 'x');
            case 8:
                return nlohmann::json::array();
            case 9:
                return nlohmann::json::object();
            case 10:
                return true;
            case 11:
                return nlohmann::json::array({1, 2});
            case 12:
                return nlohmann::json::array({0.0, 0.0, 0.0});
            default:
                return 0.5;
        }
    }

    /// One to three values of `doc`, anywhere in its tree, replaced, removed or duplicated.
    nlohmann::json Structure(nlohmann::json doc) {
        int changes = 1 + static_cast<int>(Below(3));
        for (int c = 0; c < changes; ++c) {
            nlohmann::json* node = &doc;
            nlohmann::json* parent = nullptr;
            std::string key;
            size_t index = 0;
            // Walk down a random path, stopping at a random depth.
            while ((node->is_object() || node->is_array()) && !node->empty() && !OneIn(4)) {
                parent = node;
                if (node->is_object()) {
                    auto it = node->begin();
                    std::advance(it, static_cast<long>(Below(node->size())));
                    key = it.key();
                    node = &it.value();
                } else {
                    index = Below(node->size());
                    node = &(*node)[index];
                }
            }
            switch (Below(4)) {
                case 0:
                case 1:
                    *node = OddValue();
                    break;
                case 2:  // removed
                    if (parent != nullptr && parent->is_object()) {
                        parent->erase(key);
                    } else if (parent != nullptr) {
                        parent->erase(index);
                    }
                    break;
                case 3:  // repeated in its array, or a stray key beside it
                    if (parent != nullptr && parent->is_array()) {
                        nlohmann::json copy = *node;
                        for (int k = 0; k < 1 + static_cast<int>(Below(3)); ++k) {
                            parent->push_back(copy);
                        }
                    } else if (parent != nullptr) {
                        (*parent)["Stray" + std::to_string(Below(9))] = OddValue();
                    }
                    break;
            }
        }
        return doc;
    }

private:
    std::mt19937_64 _rng;
};

}  // namespace fuzz
