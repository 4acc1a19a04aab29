/*
 * Gives all callers the same screen table, created at the first call.
 */
#include "app/shell/ShellScreens.hpp"

ShellScreens& ShellScreens::shared() {
    static ShellScreens screens;
    return screens;
}
