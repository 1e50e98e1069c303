#pragma once

#include "imaging/heif/RuntimeLibrary.h"

#include <libheif/heif.h>

// The functions of libheif the HEIC and AVIF reader calls, found in the library
// when a HEIC or AVIF picture is opened. Linked at start, libheif would load its
// encoders and decoders (x265, libaom, dav1d, libde265) into every run of both
// programs, some 8 ms before anything else happens; and a system without libheif
// still opens every other picture.
//
// Each member is named as the function it points to, so that code in a class
// derived from this one calls them as it would call libheif itself.
#define EASELCRAFT_HEIF_FUNCTIONS(F)                                                                         \
    F(heif_get_file_mime_type)                                                                               \
    F(heif_have_decoder_for_format)                                                                          \
    F(heif_context_alloc)                                                                                    \
    F(heif_context_free)                                                                                     \
    F(heif_context_set_maximum_image_size_limit)                                                             \
    F(heif_context_set_max_decoding_threads)                                                                 \
    F(heif_context_read_from_memory_without_copy)                                                            \
    F(heif_context_get_primary_image_handle)                                                                 \
    F(heif_context_get_primary_image_ID)                                                                     \
    F(heif_image_handle_release)                                                                             \
    F(heif_image_handle_get_width)                                                                           \
    F(heif_image_handle_get_height)                                                                          \
    F(heif_image_handle_get_number_of_thumbnails)                                                            \
    F(heif_image_handle_get_list_of_thumbnail_IDs)                                                           \
    F(heif_image_handle_get_thumbnail)                                                                       \
    F(heif_image_handle_get_nclx_color_profile)                                                              \
    F(heif_image_handle_get_color_profile_type)                                                              \
    F(heif_image_handle_get_raw_color_profile_size)                                                          \
    F(heif_image_handle_get_raw_color_profile)                                                               \
    F(heif_image_handle_is_premultiplied_alpha)                                                              \
    F(heif_image_get_nclx_color_profile)                                                                     \
    F(heif_nclx_color_profile_free)                                                                          \
    F(heif_image_has_channel)                                                                                \
    F(heif_image_get_plane_readonly)                                                                         \
    F(heif_image_get_width)                                                                                  \
    F(heif_image_get_height)                                                                                 \
    F(heif_image_get_bits_per_pixel_range)                                                                   \
    F(heif_image_get_colorspace)                                                                             \
    F(heif_image_get_chroma_format)                                                                          \
    F(heif_image_release)                                                                                    \
    F(heif_decode_image)                                                                                     \
    F(heif_decoding_options_alloc)                                                                           \
    F(heif_decoding_options_free)

class HeifLibrary
{
public:
    // Throws PictureError naming the package to install when libheif cannot be
    // loaded or lacks a function.
    HeifLibrary();

    EASELCRAFT_RUNTIME_FUNCTIONS(EASELCRAFT_HEIF_FUNCTIONS)

private:
    RuntimeLibrary m_library;
};
