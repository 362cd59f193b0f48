/*
 * Turns a list of entries into the bytes of a zip file, held in a string. Build writes the entries
 * in list order, each as a header and then any data, while libarchive passes its output to Append,
 * which adds it to that string. Names and link targets go in unchecked, so "../x" or a repeated
 * name reaches the writer.
 */
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>
#include <string>
#include <vector>

// Builds zip archives in memory with libarchive's writer, including hostile ones that a safe
// reader has to refuse.
class ZipBuilder {
 public:
  enum class Kind { File, Directory, Symlink };
  struct Entry {
    std::string name;
    std::string content;
    Kind kind = Kind::File;
    // Read only for Symlink, as content is only for File.
    std::string linkTarget;
  };

  static std::string Build(const std::vector<Entry>& entries) {
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_format_option(writer, "zip", "compression", "deflate");
    // No padding after the archive: the tests cut and patch exact bytes.
    archive_write_set_bytes_in_last_block(writer, 1);
    std::string out;
    archive_write_open(writer, &out, nullptr, &Append, nullptr);
    for (const Entry& e : entries) {
      archive_entry* entry = archive_entry_new();
      archive_entry_set_pathname_utf8(entry, e.name.c_str());
      switch (e.kind) {
        case Kind::File:
          archive_entry_set_filetype(entry, AE_IFREG);
          // Set before the header is written, since the header call takes the entry's details from
          // here.
          archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
          break;
        case Kind::Directory: archive_entry_set_filetype(entry, AE_IFDIR); break;
        case Kind::Symlink:
          archive_entry_set_filetype(entry, AE_IFLNK);
          archive_entry_set_symlink(entry, e.linkTarget.c_str());
          break;
      }
      archive_entry_set_perm(entry, 0644);
      if (archive_write_header(writer, entry) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(writer));
      if (e.kind == Kind::File && !e.content.empty())
        archive_write_data(writer, e.content.data(), e.content.size());
      archive_entry_free(entry);
    }
    // Closing writes the zip's central directory through Append, so out is complete only after
    // this.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
  }

 private:
  static la_ssize_t Append(archive*, void* out, const void* data, size_t size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    // Returning the full size tells libarchive that the whole block was taken.
    return static_cast<la_ssize_t>(size);
  }
};
