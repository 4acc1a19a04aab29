// The start-up baseline: the least a program showing Kovi's screen must do
// with the same libraries. It opens a window of the phone's size, lays out one
// line of Chinese text with Pango onto a Cairo picture, shows that one frame,
// says so and stops. By default through SDL's default renderer; with
// `--surface` through the window's own pixels, as Kovi's window shows frames.
//
//   startup_empty_window [--surface]

#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool surfaceOnly = argc == 2 && std::strcmp(argv[1], "--surface") == 0;
    const int scale = 2;
    const int width = 320 * scale, height = 568 * scale;
    if (surfaceOnly) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "startup_empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Kovi", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN);
    SDL_Surface* pixels = surfaceOnly && window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Renderer* renderer = !surfaceOnly && window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    if (!texture && !pixels) {
        std::fprintf(stderr, "startup_empty_window: %s\n", SDL_GetError());
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 17");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "首页 Kovi", -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 20, 30);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    if (pixels) {
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(surface),
                          cairo_image_surface_get_stride(surface), pixels->format->format, pixels->pixels,
                          pixels->pitch);
        SDL_UpdateWindowSurface(window);
    } else {
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(surface),
                          cairo_image_surface_get_stride(surface));
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    std::puts("drawn");
    std::fflush(stdout);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
