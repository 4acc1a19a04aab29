#pragma once
// A passkey makes a public member callable by one class only: only T can make
// a Passkey<T>, so only T can call a member that takes one.

namespace ui {

template <typename T>
class Passkey {
private:
    friend T;
    Passkey() = default;
};

}  // namespace ui
