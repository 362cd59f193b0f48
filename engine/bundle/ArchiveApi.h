#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cassert>

namespace engine {

// The libarchive functions the zip reader calls, taken from the library when a bundle is first
// opened (see SharedLibrary): a run that opens no bundle never maps libarchive and what it
// pulls in.
struct ArchiveApi {
  decltype(&::archive_read_new) read_new;
  decltype(&::archive_read_support_format_zip_seekable) read_support_format_zip_seekable;
  decltype(&::archive_read_free) read_free;
  decltype(&::archive_read_open_memory) read_open_memory;
  decltype(&::archive_read_next_header) read_next_header;
  decltype(&::archive_read_data) read_data;
  decltype(&::archive_error_string) error_string;
  decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8;
  decltype(&::archive_entry_pathname) entry_pathname;
  decltype(&::archive_entry_filetype) entry_filetype;
  decltype(&::archive_entry_hardlink) entry_hardlink;
  decltype(&::archive_entry_symlink) entry_symlink;
  decltype(&::archive_entry_is_encrypted) entry_is_encrypted;
  decltype(&::archive_entry_size_is_set) entry_size_is_set;
  decltype(&::archive_entry_size) entry_size;

  // The table, loaded on the first call from any thread; null when libarchive cannot be
  // loaded, after logging why once. Opening a bundle fails then.
  static const ArchiveApi* Get();
  // The table where the caller holds a reader made by it.
  static const ArchiveApi& Loaded() {
    const ArchiveApi* api = Get();
    assert(api != nullptr);
    return *api;
  }
};

}  // namespace engine
