/*
 * Holds the in-memory and the SQLite store to one set of rules by running the same typed tests on
 * both. Each typed test gets a fixture with its own temporary folder and a store opened in it;
 * after writing, a test can hand its expectations to a helper that checks them at once and, for
 * the kind kept on disk, again on a reopened store. The untyped tests work on process-wide state
 * instead, namely the installed store and the environment variables behind the default folder, so
 * they set up what they need themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"
#include "tests/platform/prefs/PrefsTestSupport.h"

namespace zandor {
namespace {

using testing::expectHolds;
using testing::readLike;
using testing::TempFolder;
using testing::writeValue;

struct MemoryKind {
    static constexpr bool kOutlivesTheRun = false;
    static std::unique_ptr<Preferences> open(const TempFolder&) {
        return std::make_unique<MemoryPreferences>();
    }
};

struct SqliteKind {
    static constexpr bool kOutlivesTheRun = true;
    // The file name is fixed, so a second open on the same folder finds what the first store
    // wrote.
    static std::unique_ptr<Preferences> open(const TempFolder& folder) {
        SqlitePreferences::Opened opened = SqlitePreferences::open(folder / "preferences.sqlite");
        EXPECT_TRUE(opened.store) << opened.reason;
        return std::move(opened.store);
    }
};

// Every store keeps the same conventions, and a store on disk keeps them across a restart too.
template <class Kind>
class PrefsConventions : public ::testing::Test {
protected:
    // The reference is good only until nowAndAfterReopening replaces the store.
    Preferences& store() { return *m_store; }

    // Runs `check` on the store as it is and, for a store on disk, as the next run would see it.
    template <class Check>
    void nowAndAfterReopening(Check check) {
        {
            SCOPED_TRACE("in the run that wrote");
            check(store());
        }
        if constexpr (Kind::kOutlivesTheRun) {
            SCOPED_TRACE("after reopening");
            // Closed first, because the assignment alone would open the new store while the old
            // one still had the file and its last writes.
            m_store.reset();
            m_store = Kind::open(m_folder);
            check(store());
        }
    }

private:
    // Must stay above m_store, whose initializer opens in this folder; destruction runs in
    // reverse, so the store closes before the folder object goes.
    TempFolder m_folder;
    std::unique_ptr<Preferences> m_store = Kind::open(m_folder);
};

// Gives the suites readable names, such as PrefsConventions/Sqlite, where GoogleTest would
// otherwise number the types.
struct KindNames {
    template <class Kind>
    static std::string GetName(int) {
        return std::is_same_v<Kind, MemoryKind> ? "Memory" : "Sqlite";
    }
};
using Kinds = ::testing::Types<MemoryKind, SqliteKind>;
TYPED_TEST_SUITE(PrefsConventions, Kinds, KindNames);

TYPED_TEST(PrefsConventions, MissingKeysReadZeroOrTheDefaultTheReaderPasses) {
    this->nowAndAfterReopening([](Preferences& store) {
        EXPECT_FALSE(store.hasKey("npa"));
        EXPECT_EQ(store.getInt("npa"), 0);
        EXPECT_EQ(store.getFloat("volume"), 0.0f);
        EXPECT_EQ(store.getString("name"), "");
        struct Case {
            const char* key;
            PreferenceValue missing;
        };
        // No fallback here is its type's zero value, so a store that ignored the argument and
        // returned 0 or an empty string would fail.
        for (const Case& c : {Case{"npa", 1}, Case{"TotalLevelsUnlock", 1}, Case{"offset", -3},
                              Case{"volume", 0.8f}, Case{"name", "Player"}}) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(readLike(store, c.key, c.missing), c.missing);
            EXPECT_FALSE(store.hasKey(c.key)) << "reading must not create the key";
        }
    });
}

TYPED_TEST(PrefsConventions, ReadingAnotherTypeThanWrittenGivesTheReadersMissingValue) {
    struct Case {
        const char* key;
        PreferenceValue written;
    };
    const Case cases[] = {{"level", 7}, {"volume", 0.5f}, {"name", "Ana"}, {"zero", 0}, {"blank", ""}};
    for (const Case& c : cases) writeValue(this->store(), c.key, c.written);
    this->nowAndAfterReopening([&](Preferences& store) {
        for (const Case& c : cases) expectHolds(store, c.key, c.written);
    });
}

TYPED_TEST(PrefsConventions, WritingAnotherTypeReplacesTheValueAndItsType) {
    // Neighbours differ in type, so every write after the first changes it: int to string, string
    // to float, float to int, int to string. The empty string comes last and is the value that
    // must survive reopening.
    const PreferenceValue writes[] = {3, std::string("three"), 2.5f, 9, std::string("")};
    for (const PreferenceValue& value : writes) {
        SCOPED_TRACE(::testing::Message() << "after writing type " << value.index());
        writeValue(this->store(), "slot", value);
        expectHolds(this->store(), "slot", value);
    }
    this->nowAndAfterReopening(
        [&](Preferences& store) { expectHolds(store, "slot", writes[std::size(writes) - 1]); });
}

TYPED_TEST(PrefsConventions, WritesAreSeenAtOnceBeforeTheFrameEnds) {
    Preferences& store = this->store();
    store.setInt("coins", 10);
    EXPECT_EQ(store.getInt("coins"), 10);
    store.setInt("coins", 11);
    EXPECT_EQ(store.getInt("coins"), 11);
    store.endFrame();
    EXPECT_EQ(store.getInt("coins"), 11);
    store.setString("coins", "many");
    EXPECT_EQ(store.getString("coins"), "many");
    // The key now holds a string, so an int read gives the caller's -1 and not the 11 stored
    // before.
    EXPECT_EQ(store.getInt("coins", -1), -1);
}

TYPED_TEST(PrefsConventions, KeysAreCaseSensitive) {
    // A store that folded case would keep 0.25 under both names and fail the first check below.
    this->store().setFloat("Volume", 1.0f);
    this->store().setFloat("volume", 0.25f);
    this->nowAndAfterReopening([](Preferences& store) {
        EXPECT_EQ(store.getFloat("Volume"), 1.0f);
        EXPECT_EQ(store.getFloat("volume"), 0.25f);
        EXPECT_FALSE(store.hasKey("VOLUME"));
    });
}

TEST(RunningPrefs, IsAlwaysAWorkingStore) {
    // Null installs a fresh empty store, which also clears whatever an earlier test left behind.
    installPreferences(nullptr);
    preferences().setInt("level", 2);
    EXPECT_EQ(preferences().getInt("level"), 2);
    installPreferences(nullptr);
    EXPECT_FALSE(preferences().hasKey("level")) << "a new store starts empty";
}

TEST(RunningPrefs, InstallingAStoreSavesWhatThePreviousOneHeld) {
    TempFolder folder;
    installPreferences(openPreferences(folder.path()));
    preferences().setInt("level", 4);  // no endFrame: the replacement must still save it
    // Replacing the store also closes it before the next line opens the same folder again.
    installPreferences(std::make_unique<MemoryPreferences>());
    EXPECT_EQ(openPreferences(folder.path())->getInt("level"), 4);
}

// Sets an environment variable for the life of the object, or removes it for a null value.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        // Copied, since changing the variable may invalidate the pointer from getenv. An empty
        // optional means it was unset, which the destructor tells apart from set but empty.
        if (const char* old = std::getenv(name)) m_old = old;
        assign(value);
    }
    ~ScopedEnvironment() { assign(m_old ? m_old->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void assign(const char* value) { value ? ::setenv(m_name, value, 1) : ::unsetenv(m_name); }
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(RunningPrefs, TheDefaultDataFolderFollowsTheXdgRules) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME counts; unset, empty and relative values all fall back to
    // .local/share under HOME.
    for (const Case& c : {Case{"/srv/data", "/home/ana", "/srv/data/zandor"},
                          Case{nullptr, "/home/ana", "/home/ana/.local/share/zandor"},
                          Case{"", "/home/ana", "/home/ana/.local/share/zandor"},
                          Case{"relative/data", "/home/ana", "/home/ana/.local/share/zandor"}}) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(defaultDataFolder(), std::filesystem::path(c.expected));
    }
}

}  // namespace
}  // namespace zandor
