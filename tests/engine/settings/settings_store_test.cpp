#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <variant>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "tests/fresh_process.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace engine;

namespace {

class SettingsStoreTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        static std::atomic<int> counter{0};
        _root = fs::temp_directory_path() /
                fmt::format("spelldash-settings-{}-{}-{}", ::getpid(),
                            testing::UnitTest::GetInstance()->current_test_info()->name(), counter++);
        fs::remove_all(_root);
    }
    // After TearDown's reset has flushed and closed the process-wide store that may write here.
    ~SettingsStoreTest() override {
        std::error_code ec;
        fs::remove_all(_root, ec);
    }

    fs::path Folder() const { return _root / "data"; }
    fs::path File() const { return Folder() / "settings.dat"; }
    fs::path Backup() const { return Folder() / "settings.dat.bak"; }
    fs::path Temporary() const { return Folder() / "settings.dat.tmp"; }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& file, std::string_view bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Files in the folder whose name starts with `prefix`.
    std::vector<fs::path> FilesStartingWith(std::string_view prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            if (entry.path().filename().string().starts_with(prefix)) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Two completed saves: the file holds Money 200, the backup Money 100.
    void SaveTwice() {
        SettingsStore store(Folder());
        store.SetInt("Money", 100);
        ASSERT_TRUE(store.Save());
        store.SetInt("Money", 200);
        ASSERT_TRUE(store.Save());
    }

    fs::path _root;
};

}  // namespace

TEST_F(SettingsStoreTest, HelloSettings) {
    // The data folder does not exist yet: opening creates it, and values survive reopening.
    {
        SettingsStore store(Folder());
        EXPECT_TRUE(fs::is_directory(Folder()));
        EXPECT_EQ(store.GetInt("Money", 7), 7);
        EXPECT_FALSE(store.HasKey("Money"));
        store.SetInt("Money", 1250);
        store.SetString("Players", "0;1;2;");
        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
        EXPECT_TRUE(store.IsDirty());
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
    }
    SettingsStore reopened(Folder());
    EXPECT_EQ(reopened.GetInt("Money"), 1250);
    EXPECT_EQ(reopened.GetString("Players"), "0;1;2;");
    EXPECT_FALSE(reopened.HasKey("Gone"));
    // A key holding the other kind of value reads as the default.
    EXPECT_EQ(reopened.GetInt("Players", -1), -1);
    EXPECT_EQ(reopened.GetString("Money", "none"), "none");
    EXPECT_FALSE(Log::Contains("Settings", LogLevel::Error));
}

TEST_F(SettingsStoreTest, ChangesReachTheDiskAtTheNextFlush) {
    SettingsStore store(Folder());
    store.SetInt("CurrentLevel", 3);
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(store.FlushIfDirty());
    EXPECT_EQ(SettingsStore(Folder()).GetInt("CurrentLevel"), 3);

    // Writing the value already stored changes nothing and costs no write.
    const auto written = fs::last_write_time(File());
    store.SetInt("CurrentLevel", 3);
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.FlushIfDirty());
    EXPECT_EQ(fs::last_write_time(File()), written);
    EXPECT_FALSE(fs::exists(Backup()));

    // The next real change keeps the previous save as the backup.
    store.SetInt("CurrentLevel", 4);
    EXPECT_TRUE(store.FlushIfDirty());
    EXPECT_EQ(SettingsStore(Folder()).GetInt("CurrentLevel"), 4);
    EXPECT_EQ(ParseSettings(Read(Backup())).Values, (SettingsValues{{"CurrentLevel", 3}}));
}

TEST_F(SettingsStoreTest, AnyKeyAndTextSurvivesTheDisk) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"", "empty key"},
        {"empty text", ""},
        {"quote\"key", "it's \"quoted\""},
        {"multi\nline\nkey", "line one\nline two\r\n"},
        {std::string("nul\0key", 7), std::string("nul\0text", 8)},
        {"\xe5\x90\x8d\xe5\x89\x8d", "\xf0\x9f\x8f\x83 \xc3\xa9t\xc3\xa9"},
    };
    {
        SettingsStore store(Folder());
        for (const auto& [key, text] : pairs) {
            store.SetString(key, text);
        }
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reopened(Folder());
    for (const auto& [key, text] : pairs) {
        EXPECT_TRUE(reopened.HasKey(key)) << key;
        EXPECT_EQ(reopened.GetString(key, "missing"), text) << key;
    }
    EXPECT_EQ(reopened.Values().size(), pairs.size());
}

TEST_F(SettingsStoreTest, TornFilesNeverLoseTheLastCompleteSave) {
    // What a crash can leave behind, and what the next start must read.
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file, const fs::path& temporary);
        int expectedMoney;
        bool expectError;
    };
    const Case cases[] = {
        {"killed while writing the temporary file",
         [](const fs::path& file, const fs::path& temporary) {
             std::string complete = Read(file);
             Write(temporary, complete.substr(0, complete.size() / 2));
         },
         200, false},
        {"killed between moving the file to the backup and renaming the new one",
         [](const fs::path& file, const fs::path& temporary) { fs::rename(file, temporary); }, 200, false},
        {"the same, with the new file torn",
         [](const fs::path& file, const fs::path& temporary) {
             std::string complete = Read(file);
             fs::remove(file);
             Write(temporary, complete.substr(0, 20));
         },
         100, false},
        {"the file itself cut short",
         [](const fs::path& file, const fs::path&) {
             std::string complete = Read(file);
             Write(file, complete.substr(0, complete.size() - 3));
         },
         100, true},
        {"the file emptied", [](const fs::path& file, const fs::path&) { Write(file, ""); }, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Folder());
        Log::ClearCapture();
        SaveTwice();
        c.damage(File(), Temporary());

        SettingsStore store(Folder());
        EXPECT_EQ(store.GetInt("Money", -1), c.expectedMoney);
        EXPECT_EQ(Log::Contains(File().string(), LogLevel::Error), c.expectError);
        // The next flush writes a sound file again, without touching the backup it came from.
        const std::string backup = Read(Backup());
        EXPECT_TRUE(store.FlushIfDirty());
        EXPECT_EQ(SettingsStore(Folder()).GetInt("Money", -1), c.expectedMoney);
        EXPECT_EQ(Read(Backup()), backup);
        EXPECT_FALSE(fs::exists(Temporary()));
    }
}

TEST_F(SettingsStoreTest, GarbageIsReportedKeptAsideAndReplacedByBackupOrDefaults) {
    const std::string garbage = "\x89PNG this is not a settings file \x00\xff";
    for (bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        fs::remove_all(Folder());
        Log::ClearCapture();
        SaveTwice();
        if (!withBackup) {
            fs::remove(Backup());
        }
        Write(File(), garbage);

        SettingsStore store(Folder());
        EXPECT_EQ(store.GetInt("Money", -1), withBackup ? 100 : -1);
        EXPECT_TRUE(Log::Contains(File().string() + " is damaged", LogLevel::Error));
        EXPECT_TRUE(Log::Contains("not a settings file", LogLevel::Error));
        if (!withBackup) {
            EXPECT_TRUE(Log::Contains("starting with the defaults", LogLevel::Error));
        }
        auto aside = FilesStartingWith("settings.dat.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), garbage);
    }
}

// Progress recovered from the backup (or a complete temporary file) is written back as the main file
// at the next flush, with nothing changed: until then only one copy would hold it.
TEST_F(SettingsStoreTest, RecoveredValuesAreWrittenBackAsTheMainFileAtTheNextFlush) {
    for (const char* damage : {"garbage", "missing", "temporary"}) {
        SCOPED_TRACE(damage);
        fs::remove_all(Folder());
        SaveTwice();
        const std::string damageText = damage;
        if (damageText == "garbage") {
            Write(File(), "not a settings file");
        } else if (damageText == "missing") {
            fs::remove(File());
        } else {
            // A save cut off just before its rename: a complete temporary file and no main file.
            fs::rename(File(), Temporary());
        }
        SettingsStore store(Folder());
        const int32_t recovered = damageText == "temporary" ? 200 : 100;
        ASSERT_EQ(store.GetInt("Money", -1), recovered);
        EXPECT_TRUE(store.IsDirty()) << "the recovered values are not on disk as the main file yet";
        ASSERT_TRUE(store.FlushIfDirty());
        ASSERT_TRUE(fs::exists(File()));
        EXPECT_EQ(ParseSettings(Read(File())).Values, (SettingsValues{{"Money", recovered}}));
        EXPECT_FALSE(fs::exists(Temporary()));
        // And the next run reads the main file without falling back again.
        Log::ClearCapture();
        SettingsStore next(Folder());
        EXPECT_EQ(next.GetInt("Money", -1), recovered);
        EXPECT_FALSE(next.IsDirty());
        EXPECT_FALSE(Log::Contains("using"));
    }
}

TEST_F(SettingsStoreTest, FailedSaveIsReportedAndKeepsTheLastGoodFile) {
    SettingsStore store(Folder());
    store.SetInt("Money", 100);
    ASSERT_TRUE(store.Save());
    const std::string good = Read(File());

    // A folder where the temporary file should go makes every write fail, even for root.
    fs::create_directory(Temporary());
    store.SetInt("Money", 999);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(Log::Contains("could not save " + File().string(), LogLevel::Error));
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(Read(File()), good);
    EXPECT_EQ(SettingsStore(Folder()).GetInt("Money"), 100);

    // The frame loop's flush does not hammer a failing disk every frame.
    Log::ClearCapture();
    EXPECT_FALSE(store.FlushIfDirty());
    EXPECT_FALSE(Log::Contains("could not save", LogLevel::Error));

    fs::remove(Temporary());
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore(Folder()).GetInt("Money"), 999);
}

#ifndef _WIN32
TEST_F(SettingsStoreTest, KillingTheProcessMidSaveNeverLosesACompletedSave) {
    // A child saves versions 1, 2, 3, ... of a large value as fast as it can and reports each
    // completed save through a pipe; it is killed at an arbitrary moment. The next start must read
    // a whole version no older than the last one reported.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(Folder());
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            Log::SetEcho(false);
            SettingsStore store(Folder());
            for (int32_t version = 1;; ++version) {
                store.SetInt("Version", version);
                store.SetString("Payload", std::string(200000, static_cast<char>('a' + version % 26)));
                if (!store.Save() || ::write(report[1], &version, sizeof version) != sizeof version) {
                    ::_exit(1);
                }
            }
        }
        ::close(report[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 3));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        int32_t lastReported = 0;
        int32_t version = 0;
        while (::read(report[0], &version, sizeof version) == sizeof version) {
            lastReported = version;
        }
        ::close(report[0]);

        SettingsStore store(Folder());
        const int32_t loaded = store.GetInt("Version", 0);
        EXPECT_GE(loaded, lastReported);
        EXPECT_LE(loaded, lastReported + 1);
        if (loaded > 0) {
            EXPECT_EQ(store.GetString("Payload"), std::string(200000, static_cast<char>('a' + loaded % 26)));
        }
        EXPECT_FALSE(Log::Contains("is damaged", LogLevel::Error));
    }
}
#endif

#ifndef _WIN32
// In the background a flush only hands the values over; the writer takes the same steps as a save in
// line, the newest values win, a failure is reported at a later flush, and the store's end waits.
TEST_F(SettingsStoreTest, BackgroundSavesNeverHoldTheFrameAndKeepEveryPromiseOfASave) {
    {
        SettingsStore store(Folder(), SettingsStore::Saving::InBackground);
        store.SetInt("Money", 100);
        EXPECT_TRUE(store.FlushIfDirty());
        EXPECT_FALSE(store.IsDirty());
        ASSERT_TRUE(store.FinishSaving());
        EXPECT_EQ(ParseSettings(Read(File())).Values, (SettingsValues{{"Money", 100}}));
        for (int32_t money = 101; money <= 150; ++money) {
            store.SetInt("Money", money);
            EXPECT_TRUE(store.FlushIfDirty());
        }
    }
    EXPECT_EQ(SettingsStore(Folder()).GetInt("Money"), 150);
    // Values handed over while the writer was busy may go unwritten, but the backup is always a
    // complete earlier save.
    const SettingsParseResult backup = ParseSettings(Read(Backup()));
    ASSERT_TRUE(backup.Ok());
    const int32_t backupMoney = std::get<int32_t>(backup.Values.at("Money"));
    EXPECT_GE(backupMoney, 100);
    EXPECT_LT(backupMoney, 150);
    const std::string good = Read(File());

    // A pipe where the temporary file goes holds the writer at its open until somebody reads, and
    // then fails its sync to the disk.
    SettingsStore store(Folder(), SettingsStore::Saving::InBackground);
    ASSERT_EQ(::mkfifo(Temporary().c_str(), 0600), 0);
    store.SetInt("Money", 999);
    std::atomic<bool> flushReturned{false};
    bool returnedBeforeTheDisk = false;
    std::string written;
    std::thread disk([&] {
        for (int wait = 0; wait < 1000 && !flushReturned; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        returnedBeforeTheDisk = flushReturned;
        written = Read(Temporary());
    });
    EXPECT_TRUE(store.FlushIfDirty());
    flushReturned = true;
    disk.join();
    EXPECT_TRUE(returnedBeforeTheDisk) << "the flush waited for the disk";
    EXPECT_EQ(ParseSettings(written).Values, (SettingsValues{{"Money", 999}}));

    for (int wait = 0; wait < 1000 && !store.IsDirty(); ++wait) {
        EXPECT_TRUE(store.FlushIfDirty() || store.IsDirty());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(store.IsDirty()) << "a failed save leaves its values to save again";
    EXPECT_TRUE(Log::Contains("could not save " + File().string(), LogLevel::Error));
    EXPECT_FALSE(store.FlushIfDirty()) << "and waits a moment before it tries again";
    EXPECT_EQ(Read(File()), good);

    fs::remove(Temporary());
    EXPECT_TRUE(store.FinishSaving());
    EXPECT_EQ(SettingsStore(Folder()).GetInt("Money"), 999);
}
#endif

TEST_F(SettingsStoreTest, ProcessWideStoreFlushesOnClose) {
    for (auto saving : {SettingsStore::Saving::InLine, SettingsStore::Saving::InBackground}) {
        fs::remove_all(Folder());
        Settings::Open(Folder(), saving);
        Settings::SetInt("Wins", 2);
        Settings::SetString("Players", "0;");
        EXPECT_TRUE(Settings::FlushIfDirty());
        Settings::SetInt("Wins", 3);
        Settings::Close();
        EXPECT_FALSE(Settings::IsOpen());
        Settings::Open(Folder());
        EXPECT_EQ(Settings::GetInt("Wins"), 3);
        EXPECT_EQ(Settings::GetString("Players"), "0;");
    }

    Settings::OpenInMemory();
    EXPECT_FALSE(Settings::HasKey("Wins"));
    Settings::SetInt("Wins", 5);
    EXPECT_TRUE(Settings::FlushIfDirty());
    EXPECT_EQ(SettingsStore(Folder()).GetInt("Wins"), 3);
}

TEST(SettingsFolder, DefaultFolderFollowsTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* appData;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/ann", nullptr, "/data/xdg/spelldash"},
        {"", "/home/ann", nullptr, "/home/ann/.local/share/spelldash"},
        {"relative/xdg", "/home/ann", nullptr, "/home/ann/.local/share/spelldash"},
        {nullptr, nullptr, "C:/Users/ann/AppData/Roaming", "C:/Users/ann/AppData/Roaming/spelldash"},
        {nullptr, nullptr, nullptr, "spelldash-data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::DefaultFolderFor(c.xdg, c.home, c.appData), fs::path(c.expected));
    }
}
