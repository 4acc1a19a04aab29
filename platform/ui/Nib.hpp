#pragma once
// Nibs are built in code: a builder registered under the nib's name makes its
// top-level objects with their frames, wires the owner's outlets and answers
// the objects and outlets by name.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Forward.hpp"

namespace ui {

struct NibContents {
    std::vector<std::shared_ptr<View>> topLevelObjects;
    std::map<std::string, std::shared_ptr<View>> outlets;
};

class Nib {
public:
    // `owner` is the file's owner (a controller or a view), or null.
    using Builder = std::function<NibContents(const std::shared_ptr<Responder>& owner)>;

    static void registerNib(const std::string& name, Builder builder);
    static bool exists(const std::string& name);
    // Absent (and logged) for a name nobody registered.
    static std::optional<NibContents> instantiate(const std::string& name,
                                                  const std::shared_ptr<Responder>& owner = nullptr);
    // loadNibNamed:owner:options: the top-level objects, empty when unknown.
    static std::vector<std::shared_ptr<View>> loadNibNamed(const std::string& name,
                                                           const std::shared_ptr<Responder>& owner = nullptr);
    static void reset();
};

}  // namespace ui
