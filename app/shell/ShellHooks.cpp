/*
 * Holds one hook table for the whole process, built on first use.
 */
#include "app/shell/ShellHooks.hpp"

ShellHooks& ShellHooks::shared() {
    static ShellHooks hooks;
    return hooks;
}
