#pragma once
// What the sandbox knows: the seed's sample data, and what people change
// (members, their sessions, codes sent). Kept as one JSON object in a file,
// and beside it a journal (<file>.journal) of what changed since the file was
// written, so it survives restarts; a fresh one is made from the seed files
// (every seed/*.json is an object whose keys join the state) when there is
// none. Passwords are kept as salted PBKDF2 hashes, never as they were typed.
//
// A change costs what it changed, not the state's size: the state knows what
// was reached for changing (a whole part through list(), object() or root(),
// which reaches them all; a record through find() and the member look-ups; a
// list's new end through append()), compares only that with a copy of what is
// on disk, and appends the differing records as one line to the journal. Once the journal has grown past the file, the whole state is
// written as the file again (a new file renamed over the old) and the journal
// starts anew. The journal names the file it follows by a digest of its
// bytes, so a file replaced by hand or a journal left by a file since
// rewritten is never replayed on the wrong file; a line cut short by a kill
// is ignored and cut off before the next one is written.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"

namespace sandbox {

class State {
public:
    // What is kept from the state beside it (counts by member) and follows its
    // changes: handlers change in place what they reached, so the follower is
    // told what was reached for changing, and reads that again before it
    // answers. A request is over once the state forgets what it reached.
    class Follower {
    public:
        virtual ~Follower() = default;
        // The record at `place` of the list `name`: found for changing, or added.
        virtual void recordReached(const std::string& name, std::size_t place) = 0;
        // The part `name` whole; every part when `name` is empty.
        virtual void partReached(const std::string& name) = 0;
        // The request is over: what it reached is read, and nothing it reached is held any longer.
        virtual void settle() = 0;
    };

    struct Options {
        std::filesystem::path seedDir;
        // Absent: in memory only.
        std::optional<std::filesystem::path> file;
        // Keys, codes, salts and the clock repeat from run to run (fixtures).
        bool deterministic = false;
        // The password every seeded member gets; empty takes the seed's.
        std::string samplePassword;
        // The moment (seconds since 1970) the sample's own dates count from;
        // absent, the clock's now. A fixed one keeps what shows those dates
        // (the exhibitions' banners) the same whatever the day.
        std::optional<long long> sampleDay = std::nullopt;
    };

    // Nothing, with `error` set, when the seed or the file cannot be read.
    static std::unique_ptr<State> open(const Options& options, std::string& error);
    // The seed in memory with fixed keys, codes and clock: the same run after
    // run (fixtures, the fuzzer, tests).
    static std::unique_ptr<State> openRepeatable(const std::filesystem::path& seedDir, std::string& error);
    // Back to the seed.
    bool reset(std::string& error);
    // Writes what changed since the last save (see above); false when it
    // cannot, and then nothing of it counts as written.
    bool save();
    // Writes the whole state as the file (a new file renamed over the old one)
    // and removes the journal, unless the file alone is the state already: a
    // stopped sandbox leaves one whole file.
    bool compact();
    // No request brings a text past this (the door takes 64 KiB a text): one
    // in a state was left by an older sandbox or a hand, and made every change
    // of its record write it again.
    static constexpr std::size_t kLongestStoredText = 1u << 20;
    // Cuts every stored text past kLongestStoredText to it, by characters,
    // once the file and its journal as they were are kept beside them
    // (<file>.uncut and its journal), and writes the state anew: what it did,
    // for the log, or "" when no text was that long.
    std::string cutOverlongTexts();
    // Back to what was last saved, after a change that could not be saved;
    // false (and nothing changed) for a state without a file.
    bool revertToSaved();
    // What a state's file and its journal hold, read without changing either
    // (another process, a test); nothing, with `error` set, when the file
    // cannot be read.
    static std::optional<base::Value> readStored(const std::filesystem::path& file, std::string& error);
    static std::filesystem::path journalOf(const std::filesystem::path& file);

    // Uploads and long texts, kept out of the state so no change rewrites
    // them: files under <data>/files/ beside the state's file, or in memory
    // for a state without one. Names are the sandbox's own, never a client's.
    bool writeBlob(const std::string& name, const std::string& bytes);
    std::optional<std::string> readBlob(const std::string& name) const;

    // The whole state, for changing anything: the next save compares all of it.
    base::Value& root() {
        reachedAll_ = true;
        tellPart("");
        return root_;
    }
    // The whole state, for reading.
    const base::Value& read() const { return root_; }
    // Everything the state holds (its files in memory included) replaced by `root`.
    void replaceRoot(base::Value root);
    // The list stored under `name`, made empty when missing.
    base::Value& list(const std::string& name);
    // The object stored under `name`, made empty when missing.
    base::Value& object(const std::string& name);
    // `record` added at the end of the list stored under `name`; the stored record.
    base::Value& append(const std::string& name, base::Value record);
    // What was reached since the last save is not compared at the next one:
    // the request that reached it changed nothing.
    void forgetReached();
    // The first element of a list whose `field`, read as text, is `value`.
    base::Value* find(const std::string& listName, const std::string& field, const std::string& value);

    // Members.
    base::Value* memberWithKey(const std::string& key);
    // By member name, mobile number or e-mail address (a mail address in any case or width).
    base::Value* memberByLogin(const std::string& login);
    // A new session key for the member, whose oldest session ends once they
    // hold kSessionsPerMember.
    std::string signIn(const base::Value& member);
    static constexpr std::size_t kSessionsPerMember = 20;
    void setPassword(base::Value& member, const std::string& password);
    // False for a member without a password too, after as much work as a check.
    bool checkPassword(const base::Value& member, const std::string& password) const;
    // The chat account's password at the messaging hub. Kept apart from the
    // members and through resets: the hub keeps its accounts while it runs.
    std::string chatPassword(const std::string& user);
    // The next number of a counter kept in the state, starting after `floor`.
    long long nextNumber(const std::string& counter, long long floor);

    std::string randomHex(std::size_t bytes);
    std::string randomDigits(std::size_t count);
    // Seconds since 1970.
    long long now() const;
    // Milliseconds since 1970, on the same clock.
    long long nowMillis() const;
    // The moment the sample's dates (its exhibitions') count from.
    long long sampleDay() const { return options_.sampleDay.value_or(now()); }

    const std::string& samplePassword() const { return samplePassword_; }
    const std::optional<std::filesystem::path>& file() const { return options_.file; }

    // The one follower, told of every change from now on; nothing before one is set.
    Follower* follower() const { return follower_.get(); }
    void setFollower(std::unique_ptr<Follower> follower) { follower_ = std::move(follower); }

private:
    explicit State(Options options);
    bool seed(std::string& error);
    // The seed's parts (by top-level key) that a state written by an older
    // sandbox lacks: the sample data grows, a person's changes stay.
    bool addMissingSeed(std::string& error);
    // The seed files, each an object, in name order.
    std::optional<std::vector<base::Value>> readSeed(std::string& error) const;
    void keepTopLevelInPlace();
    // A top-level part handed out for changing, compared at the next save.
    void reach(const std::string& name) {
        if (options_.file) reached_.insert(name);
        tellPart(name);
    }
    void tellPart(const std::string& name) {
        if (follower_) follower_->partReached(name);
    }
    // The journal's changes (see State.cpp) that make what was saved into the
    // state as it is; empty when nothing changed.
    base::Value changedSinceSaved() const;
    bool appendToJournal(const std::string& line);
    // More top-level keys than the state will ever have.
    static constexpr std::size_t kTopLevelRoom = 256;

    Options options_;
    base::Value root_ = base::Value::object();
    // What the file and its journal hold (a state with a file only).
    base::Value saved_ = base::Value::object();
    // Reached since the last save: whole parts, records of lists by place,
    // lists added to.
    std::set<std::string> reached_;
    bool reachedAll_ = false;
    std::map<std::string, std::set<std::size_t>> reachedRecords_;
    std::set<std::string> appended_;
    // The file's digest, which the journal's first line names, and sizes.
    std::string fileDigest_;
    std::size_t fileBytes_ = 0;
    // The journal's bytes up to its last whole entry (0: it is written anew).
    std::size_t journalBytes_ = 0;
    std::map<std::string, std::string> memoryBlobs_;
    std::string samplePassword_;
    std::mt19937_64 fixedRandom_{2016};
    std::unique_ptr<Follower> follower_;
};

// A value as the server's text ("15" for 15).
std::string text(const base::Value& value);
long long number(const base::Value& value);

}  // namespace sandbox
