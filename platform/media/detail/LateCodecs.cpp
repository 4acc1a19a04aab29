// The voice codec (AMR-NB), the QR encoder and the barcode reader, each
// opening its library the first time (see platform/base/LazyLibrary.hpp).

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>
#include <qrencode.h>
#include <zbar.h>

#include "platform/base/LazyLibrary.hpp"

namespace {

// The name carries the major version of the library's binary interface, as shared libraries do on
// Linux. It has to match the headers included above: on moving to headers with another major
// version, change the number here too.
base::LazyLibrary amrnb("libopencore-amrnb.so.0");
base::LazyLibrary qrencode("libqrencode.so.4");
// Not called `zbar` like its neighbours' pattern would suggest: that name would be ambiguous with
// the namespace zbar from the library's header.
base::LazyLibrary zbarLibrary("libzbar.so.0");

}  // namespace

// Each entry gives the library, the function, its parameters and the same parameters as bare names
// to pass on. The names must stay in the order of the parameters: two swapped arguments of one
// type, such as width and height further down, would still compile. The return type is not given
// here; the library's header is what states it. The parentheses keep the commas of a list inside
// one macro argument.
KOVI_CALL_LATE(amrnb, Decoder_Interface_init, (), ())
KOVI_CALL_LATE(amrnb, Decoder_Interface_Decode, (void* state, const unsigned char* in, short* out, int bfi), (state, in, out, bfi))
KOVI_CALL_LATE(amrnb, Decoder_Interface_exit, (void* state), (state))
KOVI_CALL_LATE(amrnb, Encoder_Interface_init, (int dtx), (dtx))
KOVI_CALL_LATE(amrnb, Encoder_Interface_Encode, (void* state, Mode mode, const short* speech, unsigned char* out, int forceSpeech),
               (state, mode, speech, out, forceSpeech))
KOVI_CALL_LATE(amrnb, Encoder_Interface_exit, (void* state), (state))

KOVI_CALL_LATE(qrencode, QRcode_encodeString, (const char* string, int version, QRecLevel level, QRencodeMode hint, int casesensitive),
               (string, version, level, hint, casesensitive))
KOVI_CALL_LATE(qrencode, QRcode_free, (QRcode* qrcode), (qrcode))

// zbar's header declares its C functions inside namespace zbar for C++.
namespace zbar {
// These entries stand in the namespace so that they name the functions the header declares.
// zbarLibrary is still found from here, as its unnamed namespace lies in the enclosing global
// scope.
KOVI_CALL_LATE(zbarLibrary, zbar_image_scanner_create, (), ())
KOVI_CALL_LATE(zbarLibrary, zbar_image_scanner_destroy, (zbar_image_scanner_t* scanner), (scanner))
KOVI_CALL_LATE(zbarLibrary, zbar_image_scanner_set_config,
               (zbar_image_scanner_t* scanner, zbar_symbol_type_t symbology, zbar_config_t config, int value),
               (scanner, symbology, config, value))
KOVI_CALL_LATE(zbarLibrary, zbar_scan_image, (zbar_image_scanner_t* scanner, zbar_image_t* image), (scanner, image))
KOVI_CALL_LATE(zbarLibrary, zbar_image_create, (), ())
KOVI_CALL_LATE(zbarLibrary, zbar_image_destroy, (zbar_image_t* image), (image))
KOVI_CALL_LATE(zbarLibrary, zbar_image_set_format, (zbar_image_t* image, unsigned long format), (image, format))
KOVI_CALL_LATE(zbarLibrary, zbar_image_set_size, (zbar_image_t* image, unsigned width, unsigned height), (image, width, height))
KOVI_CALL_LATE(zbarLibrary, zbar_image_set_data,
               (zbar_image_t* image, const void* data, unsigned long data_byte_length, zbar_image_cleanup_handler_t* cleanup_hndlr),
               (image, data, data_byte_length, cleanup_hndlr))
KOVI_CALL_LATE(zbarLibrary, zbar_image_first_symbol, (const zbar_image_t* image), (image))
KOVI_CALL_LATE(zbarLibrary, zbar_symbol_next, (const zbar_symbol_t* symbol), (symbol))
KOVI_CALL_LATE(zbarLibrary, zbar_symbol_get_type, (const zbar_symbol_t* symbol), (symbol))
KOVI_CALL_LATE(zbarLibrary, zbar_symbol_get_data, (const zbar_symbol_t* symbol), (symbol))
KOVI_CALL_LATE(zbarLibrary, zbar_symbol_get_data_length, (const zbar_symbol_t* symbol), (symbol))
KOVI_CALL_LATE(zbarLibrary, zbar_symbol_get_quality, (const zbar_symbol_t* symbol), (symbol))
}  // namespace zbar
