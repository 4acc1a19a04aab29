#pragma once
// The one Pango context every layout comes from: a font map at 72 dpi (one
// point is one unit), no hinting and unrounded glyph positions, so sizes do not
// depend on the scale a layout is later drawn at. Pango is not thread safe:
// hold engineLock() around every call into it.

#include <pango/pangocairo.h>

#include <memory>
#include <mutex>

#include "platform/gfx/Font.hpp"

namespace gfx::detail {

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct AttrListUnref {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListUnref>;

std::unique_lock<std::recursive_mutex> engineLock();
// The lock for work that can wait: taken only while no other caller is
// waiting for it, so that work done ahead never holds up text wanted now.
std::unique_lock<std::recursive_mutex> engineLockWhenIdle();
// Requires the lock.
PangoContext* engineContext();
FontDescriptionPtr describe(const Font& font);

}  // namespace gfx::detail
