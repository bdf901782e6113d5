#include "app/autoplay.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/ui.h"
#include "game/screens/win_screen.h"
#include "game/words/common_words.h"
#include "game/words/input_ui.h"
#include "game/words/vocabulary.h"
#include "kits/ads/local_ad_kit.h"

namespace app {

namespace {

// Words shorter than this are not worth a person's swipe.
constexpr size_t ShortestFreeWord = 3;

bool Fits(std::string_view word, const std::array<int, 256>& available) {
    // Words are short: counting each letter's uses against its supply beats copying the table.
    for (size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        int used = 0;
        for (size_t j = 0; j <= i; ++j) {
            used += static_cast<unsigned char>(word[j]) == c ? 1 : 0;
        }
        if (used > available[c]) {
            return false;
        }
    }
    return true;
}

}  // namespace

Autoplay::Autoplay(AutoplayOptions options, PlayerHooks hooks)
    : _options(options), _hooks(std::move(hooks)), _random(options.Seed * 0x9E3779B97F4A7C15ull + 1) {
    _options.Skill = std::clamp(_options.Skill, 0.0f, 1.0f);
}

double Autoplay::Uniform(double lo, double hi) {
    // splitmix64: the player's own sequence, so its choices never shift the game's random numbers.
    uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return lo + (hi - lo) * static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

void Autoplay::Schedule(double seconds) {
    _dueAt = engine::Time::RealtimeSinceStartup() + seconds;
    _scheduled = true;
}

bool Autoplay::Due() const {
    return _scheduled && engine::Time::RealtimeSinceStartup() >= _dueAt;
}

void Autoplay::BeforeFrame() {
    if (_quitting) {
        return;
    }
    if (_word.Active()) {
        std::string error;
        if (_word.Step(_hand, error) == WordMaker::Status::Failed) {
            engine::Log::Warning("autoplay: " + error);
        }
        _hand.Step();
        return;
    }
    if (_hand.Busy()) {
        _hand.Step();
        return;
    }
    if (PlayAd()) {
        _hand.Step();
        return;
    }
    auto* data = engine::Services::Get<game::GameData>();
    if (data == nullptr) {
        return;
    }
    if (data->State != _lastState) {
        // Each state begins with a fresh plan.
        _scheduled = false;
        _x3Tapped = false;
        _lastTarget.clear();
        if (data->State == game::State::Win) {
            ++_levelsFinished;
        }
        _lastState = data->State;
    }
    switch (data->State) {
        case game::State::Before:
            PlayBefore();
            break;
        case game::State::Run:
            PlayRun();
            break;
        case game::State::Win:
            PlayWin();
            break;
        default:
            break;
    }
    _hand.Step();
}

bool Autoplay::PlayAd() {
    auto* kit = engine::Services::Get<kits::LocalAdKit>();
    if (kit == nullptr || kit->View().Showing == kits::AdKitView::FullScreen::None) {
        _adDueAt = -1.0;
        return false;
    }
    // A full-screen ad takes every press. A player closes an interstitial once its close button is
    // there, and lets a rewarded video play to its reward before closing it.
    const auto& view = kit->View();
    bool rewarded = view.Showing == kits::AdKitView::FullScreen::RewardedVideo;
    bool closable = rewarded ? view.RewardEarned : view.CloseButtonShown;
    if (!closable) {
        _adDueAt = -1.0;
        return true;
    }
    double now = engine::Time::RealtimeSinceStartup();
    if (_adDueAt < 0.0) {
        _adDueAt = now + Uniform(0.3, 0.8);
    }
    if (now >= _adDueAt) {
        if (auto close = engine::Ui::FindClickable("AdClose")) {
            _hand.Tap(close->ScreenPosition);
        }
        _adDueAt = now + 2.0;
    }
    return true;
}

void Autoplay::PlayBefore() {
    if (!_scheduled) {
        // A look at the menu before the first tap.
        Schedule(Uniform(0.6, 1.2));
        return;
    }
    if (!Due()) {
        return;
    }
    if (auto point = FindLevelPoint()) {
        _hand.Tap(*point);
    }
    // Should the tap not start the race (a screen in the way), try again a little later.
    Schedule(2.0);
}

const game::WordList* Autoplay::FreeWordList() const {
    auto* configuration = engine::Services::Get<game::Configuration>();
    if (configuration == nullptr || !configuration->Vocabulary) {
        return nullptr;
    }
    // Free words as a person makes them: the common ones (any vocabulary word without that list).
    const game::WordList& common = game::CommonWords();
    return common.empty() ? &configuration->Vocabulary->Words : &common;
}

const std::vector<uint32_t>& Autoplay::Candidates(const game::WordList& words, const std::string& letters) {
    if (_candidatesList != &words || _candidatesListSize != words.size()) {
        // The cached places belong to the list they were found in.
        _candidates.clear();
        _candidatesList = &words;
        _candidatesListSize = words.size();
    }
    // The same letters in another order fit the same words.
    std::string key = letters;
    std::sort(key.begin(), key.end());
    auto it = _candidates.find(key);
    if (it != _candidates.end()) {
        return it->second;
    }
    std::vector<uint32_t> fits;
    std::array<int, 256> available{};
    for (char c : letters) {
        ++available[static_cast<unsigned char>(c)];
    }
    // Most words are ruled out by their first or second letter, which Fits looks at first.
    uint32_t place = 0;
    for (std::string_view word : words) {
        if (word.size() >= ShortestFreeWord && word.size() <= letters.size() && Fits(word, available)) {
            fits.push_back(place);
        }
        ++place;
    }
    return _candidates.emplace(std::move(key), std::move(fits)).first->second;
}

void Autoplay::MakeWord(const std::string& word) {
    std::string error;
    if (!_word.Begin(word, error, true)) {
        engine::Log::Warning("autoplay: " + error);
        return;
    }
    _wordsMade.push_back(word);
    std::string ignored;
    _word.Step(_hand, ignored);
}

void Autoplay::PlayRun() {
    auto* data = engine::Services::Get<game::GameData>();
    if (!data->InputCircle || !data->InputCircle->IsShown()) {
        return;
    }
    // The tiles are only read when a word is due: most frames are spent waiting.
    auto tiles = [&] { return data->InputCircle->Describe(); };
    if (data->CheckpointWordMode && data->TargetWord && !data->TargetWord->empty()) {
        const std::string& target = *data->TargetWord;
        if (target != _lastTarget || !_scheduled) {
            // The picture first, then the word: quicker the better the player.
            _lastTarget = target;
            Schedule(Lerp(2.2, 0.5) + Uniform(0.0, 0.4));
            return;
        }
        if (Due() && !tiles().Tiles.empty()) {
            MakeWord(target);
            // Should the word not take (tiles still arriving), try again.
            Schedule(1.5);
        }
        return;
    }
    _lastTarget.clear();
    if (_options.Skill <= 0.0f) {
        return;
    }
    if (!_scheduled) {
        Schedule(Lerp(6.0, 0.8) * Uniform(0.7, 1.3));
        return;
    }
    if (!Due()) {
        return;
    }
    const game::InputView view = tiles();
    if (view.Tiles.empty()) {
        return;  // still due: the next frame looks again
    }
    _scheduled = false;
    std::string letters = FreeLetters(view);
    std::array<int, 256> available{};
    for (char c : letters) {
        ++available[static_cast<unsigned char>(c)];
    }
    // The words the tutorial asks for come first, as a player follows the hint.
    std::vector<std::string> asked(data->TutorialTargetWord.begin(), data->TutorialTargetWord.end());
    std::sort(asked.begin(), asked.end());
    for (const std::string& word : asked) {
        if (!data->PlayedWords.contains(word) && Fits(word, available)) {
            MakeWord(word);
            return;
        }
    }
    const game::WordList* words = FreeWordList();
    if (words == nullptr) {
        return;
    }
    std::vector<std::string_view> fresh;
    for (uint32_t place : Candidates(*words, letters)) {
        const std::string_view word = (*words)[place];
        if (!data->PlayedWords.contains(std::string(word))) {
            fresh.push_back(word);
        }
    }
    if (fresh.empty()) {
        return;
    }
    size_t pick =
        std::min(fresh.size() - 1, static_cast<size_t>(Uniform(0.0, static_cast<double>(fresh.size()))));
    MakeWord(std::string(fresh[pick]));
}

bool Autoplay::TapButton(const engine::Button* button) {
    if (button == nullptr || !button->Interactable || !button->GetGameObject().ActiveInHierarchy()) {
        return false;
    }
    auto rect = engine::Ui::ScreenRect(button->GetGameObject());
    if (!rect) {
        return false;
    }
    _hand.Tap(rect->Center());
    return true;
}

void Autoplay::PlayWin() {
    auto* ui = engine::Services::Get<game::UI>();
    game::WinScreen* win = ui != nullptr ? ui->WinScreen.Get() : nullptr;
    if (win == nullptr || !win->IsShown()) {
        return;
    }
    if (!_scheduled) {
        bool last = _options.Levels > 0 && _levelsFinished >= _options.Levels;
        // A moment to read the place and the award.
        Schedule(last ? 1.0 : Lerp(2.0, 0.8));
        return;
    }
    if (!Due()) {
        return;
    }
    if (_options.Levels > 0 && _levelsFinished >= _options.Levels) {
        _quitting = true;
        if (_hooks.Quit) {
            _hooks.Quit();
        }
        return;
    }
    if (win->IsRewardPending()) {
        Schedule(0.5);
        return;
    }
    // The offer is taken once: when no video comes of it (none loaded, or it failed), the player takes
    // the other way on, as a person would, instead of tapping the offer again.
    bool tapped = false;
    if (_options.TakeX3 && !_x3Tapped && TapButton(win->X3RewardButton.Get())) {
        _x3Tapped = true;
        tapped = true;
    } else {
        tapped = TapButton(win->NextLevelButton.Get()) || TapButton(win->NoThanksButton.Get());
    }
    // Nothing to press yet (the offer holds the ways on back for a while), or the tap has gone out:
    // look again shortly.
    Schedule(tapped ? 3.0 : 0.5);
}

}  // namespace app
