#pragma once
// First-run flags kept per application version in the user defaults, under
// "version": absent until the application first resigns active, -1 after
// setFirstRun, the running version after setNotFirstRun.

#include "platform/ui/Application.hpp"

// The bundle's "CFBundleVersion" read as a leading number in single
// precision: "1.2.3" is 1.2, "10" is 10.
float version(const ui::Application& app);
bool isFirstRun(const ui::Application& app);
void setFirstRun(ui::Application& app);
void setNotFirstRun(ui::Application& app);
// The running version has not been recorded yet: nothing is stored, or
// another version (or the -1 of setFirstRun) is.
bool isFirstRunCurrentVersion(const ui::Application& app);
