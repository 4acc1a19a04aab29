#pragma once
// Prepares one statement into a member of a store under construction, or
// returns the error from the enclosing factory.

#define IM_PREPARE(target, db, text)                      \
    do {                                                  \
        auto prepared_ = (db).prepare(text);              \
        if (!prepared_.ok()) return prepared_.error();    \
        (target) = std::move(prepared_).value();          \
    } while (0)
