#include "platform/gfx/detail/TextEngine.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/WorkQueue.hpp"

namespace gfx::detail {
namespace {

struct FaceFile {
    const char* family;
    int weight;
};

// The faces the app may use. Only their files are shown to the layout engine,
// so a user's own fonts or fontconfig rules never change a measurement.
constexpr FaceFile kFaces[] = {
    {"Noto Sans CJK SC", FC_WEIGHT_REGULAR}, {"Noto Sans CJK SC", FC_WEIGHT_BOLD},
    {"Liberation Sans", FC_WEIGHT_REGULAR},  {"Liberation Sans", FC_WEIGHT_BOLD},
    {"Noto Color Emoji", FC_WEIGHT_REGULAR},
};

// Where the packages the app installs with put those faces (Debian's
// fonts-noto-cjk, fonts-liberation2 and fonts-noto-color-emoji). Named
// directly, the host's font configuration is never read: its few dozen files
// of rules, and the cache of every font folder it lists.
constexpr const char* kFaceFiles[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

// Where the packages' installation keeps what it learnt of their folders.
constexpr const char* kSystemFontCache = "/var/cache/fontconfig";

// Generic names Pango asks for (emoji runs ask for "emoji") point at our faces,
// and bitmap faces (the colour emoji) scale to the size asked for instead of
// drawing at their one stored size.
constexpr const char* kRules = R"(
  <alias binding="same"><family>emoji</family><prefer><family>Noto Color Emoji</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>Noto Sans CJK SC</family></prefer></alias>
  <alias binding="same"><family>sans</family><prefer><family>Noto Sans CJK SC</family></prefer></alias>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
)";

// Listing rather than matching, so no substitution rule of the user's can
// answer another family.
std::vector<std::string> findFaceFiles(FcConfig* system) {
    std::vector<std::string> files;
    for (const FaceFile& face : kFaces) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family));
        FcPatternAddInteger(pattern, FC_WEIGHT, face.weight);
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet* set = FcFontList(system, pattern, objects);
        FcChar8* file = nullptr;
        if (set && set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
            std::string path = reinterpret_cast<const char*>(file);
            if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
        } else {
            base::logWarning(std::string("gfx: font missing: ") + face.family);
        }
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    return files;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The system configuration's font caches, for faces found through it.
std::vector<std::string> cacheDirsOf(FcConfig* system) {
    std::vector<std::string> dirs;
    FcStrList* caches = FcConfigGetCacheDirs(system);
    while (FcChar8* dir = caches ? FcStrListNext(caches) : nullptr) dirs.emplace_back(reinterpret_cast<const char*>(dir));
    if (caches) FcStrListDone(caches);
    return dirs;
}

// A configuration that sees only our faces. It reads their folders through
// font caches (scanning a CJK collection afresh costs a quarter second): the
// first of `cacheDirs` that holds a valid one, and a folder whose caches are
// all out of date is scanned once and its cache written to the first of them
// that can be written. It accepts only the faces of kFaces from the folders.
FcConfig* makeConfig(const std::vector<std::string>& files, const std::vector<std::string>& cacheDirs) {
    std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const std::string& dir : cacheDirs) xml += "<cachedir>" + escaped(dir) + "</cachedir>\n";
    std::vector<std::string> dirs;
    for (const std::string& file : files) {
        std::string dir = file.substr(0, file.find_last_of('/'));
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
    for (const std::string& dir : dirs) xml += "<dir>" + escaped(dir) + "</dir>\n";
    // An empty pattern rejects every face; the accepted ones win over it.
    xml += "<selectfont><rejectfont><pattern/></rejectfont><acceptfont>\n";
    for (const FaceFile& face : kFaces) {
        xml += "<pattern><patelt name=\"family\"><string>" + std::string(face.family) +
               "</string></patelt><patelt name=\"weight\"><int>" + std::to_string(face.weight) +
               "</int></patelt></pattern>\n";
    }
    xml += "</acceptfont></selectfont>\n";
    xml += kRules;
    xml += "</fontconfig>\n";
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

struct Engine {
    GObjectPtr<PangoFontMap> fontMap;
    GObjectPtr<PangoContext> context;

    Engine() {
        FcConfig* config = shippedFacesConfig();
        if (!config) config = systemFacesConfig();
        // Made the font library's default before the layout library's font
        // map is made: the map's set-up loads the default on a thread of its
        // own, which would otherwise read the host's whole configuration.
        if (config) FcConfigSetCurrent(config);
        fontMap.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
        if (config && PANGO_IS_FC_FONT_MAP(fontMap.get())) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap.get()), config);
        } else {
            base::logWarning("gfx: the app's fonts are missing; text uses the system's fonts");
        }
        if (config) FcConfigDestroy(config);  // the font library and the font map hold their own references
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap.get()), 72.0);
        context.reset(pango_font_map_create_context(fontMap.get()));
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context.get(), options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context.get(), FALSE);
        pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
        pango_context_set_base_dir(context.get(), PANGO_DIRECTION_LTR);
        closeAtExit();
    }

    // The faces where the packages put them, through the installation's font
    // cache or, where that is out of date, one kept in the app's own caches.
    static FcConfig* shippedFacesConfig() {
        std::vector<std::string> files;
        for (const char* file : kFaceFiles) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error)) return nullptr;
            files.emplace_back(file);
        }
        return makeConfig(files, {kSystemFontCache, (base::Files::caches() / "fontconfig").string()});
    }

    // Elsewhere, the faces as the system's configuration finds them.
    static FcConfig* systemFacesConfig() {
        FcConfig* system = FcInitLoadConfigAndFonts();
        if (!system) return nullptr;
        std::vector<std::string> files = findFaceFiles(system);
        FcConfig* config = files.empty() ? nullptr : makeConfig(files, cacheDirsOf(system));
        FcConfigDestroy(system);
        return config;
    }

    // HarfBuzz frees its tables (the language list among them) in exit
    // handlers it registers when first used, while work-queue threads may
    // still be laying out text. Shaping once here registers those handlers
    // before ours, so ours runs first at exit and stops the work queues'
    // threads while the tables are still there.
    void closeAtExit() {
        GObjectPtr<PangoLayout> layout(pango_layout_new(context.get()));
        // In the titles' font, which the first screens use anyway: every font
        // new to the engine costs it milliseconds to find, and the bold face
        // is a collection of its own, tens of megabytes to open. Chinese and
        // Latin runs find their fonts apart, so both are looked up here.
        pango_layout_set_font_description(layout.get(), describe(Font::boldSystem(17)).get());
        pango_layout_set_text(layout.get(), "中a", -1);
        int width = 0, height = 0;
        pango_layout_get_pixel_size(layout.get(), &width, &height);
        std::atexit([] { base::WorkQueue::stopAll(); });
    }
};

// The engine and its lock live as long as the process and are never torn
// down: threads of the work queues may still lay out text (a camera's test
// pattern, a picture being drawn) while the process's statics are destroyed at
// exit, and would reach a freed context.
std::recursive_mutex& engineMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

}  // namespace

namespace {

// Callers blocked on the lock right now.
constinit std::atomic<int> waitingForEngine{0};

}  // namespace

std::unique_lock<std::recursive_mutex> engineLock() {
    std::unique_lock lock(engineMutex(), std::try_to_lock);
    if (!lock.owns_lock()) {
        ++waitingForEngine;
        lock.lock();
        --waitingForEngine;
    }
    return lock;
}

std::unique_lock<std::recursive_mutex> engineLockWhenIdle() {
    for (;;) {
        while (waitingForEngine.load() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::unique_lock lock(engineMutex());
        if (waitingForEngine.load() == 0) return lock;
    }
}

PangoContext* engineContext() {
    static const Engine* engine = new Engine;  // built under the caller's lock on first use
    return engine->context.get();
}

FontDescriptionPtr describe(const Font& font) {
    // Each face lists the fallbacks for glyphs it lacks: Chinese, then emoji.
    const char* families = "Noto Sans CJK SC, Noto Color Emoji";
    bool bold = false;
    switch (font.face()) {
        case FontFace::System: break;
        case FontFace::BoldSystem: bold = true; break;
        case FontFace::LatinSans: families = "Liberation Sans, Noto Sans CJK SC, Noto Color Emoji"; break;
        case FontFace::LatinSansBold:
            families = "Liberation Sans, Noto Sans CJK SC, Noto Color Emoji";
            bold = true;
            break;
        case FontFace::Emoji: families = "Noto Color Emoji, Noto Sans CJK SC"; break;
    }
    FontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), families);
    pango_font_description_set_weight(description.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description.get(), PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description.get(), font.pointSize() * PANGO_SCALE);
    return description;
}

}  // namespace gfx::detail
