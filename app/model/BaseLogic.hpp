#pragma once
// The record checks: small validators of records the server sent, one class
// each, answering whether a record is fit to use and showing a debug alert
// (QivFunction::showDebugMsg) for most refusals. The base has no operations
// of its own beyond the refusals its subclasses share; each subclass has one
// class operation. An absent record is always refused.

#include <string>
#include <string_view>

class BaseLogic {
public:
    virtual ~BaseLogic() = default;

protected:
    // Shows `message` in the debug alert and answers no.
    static bool refused(std::string_view message);
    // A record's name, then its number above 0: one alert at the most.
    static bool namedWithId(const std::string& name, int id, std::string_view noName, std::string_view badId);
    // A record's number above 0.
    static bool withId(int id, std::string_view badId) { return id > 0 || refused(badId); }
};
