#pragma once
// What the sandbox knows: the seed's sample data, and what people change
// (members, their sessions, codes sent). Kept as one JSON object in a file
// that is written again after every change, so it survives restarts; a fresh
// one is made from the seed files (every seed/*.json is an object whose keys
// join the state) when there is none. Passwords are kept as salted PBKDF2
// hashes, never as they were typed.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"

namespace sandbox {

class State {
public:
    struct Options {
        std::filesystem::path seedDir;
        // Absent: in memory only.
        std::optional<std::filesystem::path> file;
        // Keys, codes, salts and the clock repeat from run to run (fixtures).
        bool deterministic = false;
        // The password every seeded member gets; empty takes the seed's.
        std::string samplePassword;
    };

    // Nothing, with `error` set, when the seed or the file cannot be read.
    static std::unique_ptr<State> open(const Options& options, std::string& error);
    // The seed in memory with fixed keys, codes and clock: the same run after
    // run (fixtures, the fuzzer, tests).
    static std::unique_ptr<State> openRepeatable(const std::filesystem::path& seedDir, std::string& error);
    // Back to the seed.
    bool reset(std::string& error);
    // Writes the file (a new file renamed over the old one); false when it cannot.
    bool save() const;
    // Back to what the file holds, after a change that could not be saved;
    // false (and nothing changed) when the file cannot be read.
    bool revertToSaved();

    // Uploads and long texts, kept out of the state so no change rewrites
    // them: files under <data>/files/ beside the state's file, or in memory
    // for a state without one. Names are the sandbox's own, never a client's.
    bool writeBlob(const std::string& name, const std::string& bytes);
    std::optional<std::string> readBlob(const std::string& name) const;

    base::Value& root() { return root_; }
    // Everything the state holds (its files in memory included) replaced by `root`.
    void replaceRoot(base::Value root);
    // The list stored under `name`, made empty when missing.
    base::Value& list(const std::string& name);
    // The first element of a list whose `field`, read as text, is `value`.
    base::Value* find(const std::string& listName, const std::string& field, const std::string& value);

    // Members.
    base::Value* memberWithKey(const std::string& key);
    // By member name, mobile number or e-mail address.
    base::Value* memberByLogin(const std::string& login);
    // A new session key for the member.
    std::string signIn(const base::Value& member);
    void setPassword(base::Value& member, const std::string& password);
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

    const std::string& samplePassword() const { return samplePassword_; }
    const std::optional<std::filesystem::path>& file() const { return options_.file; }

private:
    explicit State(Options options);
    bool seed(std::string& error);
    // The seed's parts (by top-level key) that a state written by an older
    // sandbox lacks: the sample data grows, a person's changes stay.
    bool addMissingSeed(std::string& error);
    // The seed files, each an object, in name order.
    std::optional<std::vector<base::Value>> readSeed(std::string& error) const;
    void keepTopLevelInPlace();
    // More top-level keys than the state will ever have.
    static constexpr std::size_t kTopLevelRoom = 256;

    Options options_;
    base::Value root_ = base::Value::object();
    std::map<std::string, std::string> memoryBlobs_;
    std::string samplePassword_;
    std::mt19937_64 fixedRandom_{2016};
};

// A value as the server's text ("15" for 15).
std::string text(const base::Value& value);
long long number(const base::Value& value);

}  // namespace sandbox
