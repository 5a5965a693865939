#pragma once

// The files the player's own data is kept in: written so that a crash at any moment leaves the old file
// or the new one whole, and made to last where the file system alone does not (the browser's storage).
//
//   std::string error;
//   if (!rb::ReplaceFileAtomically(rb::PreferencesFolder() + "level-Hill.xml", text, error))
//       std::fprintf(stderr, "level not saved: %s\n", error.c_str());
//
// Every error names the file and says what failed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

// The folder of the player's preferences, ending in '/', or "" for the working folder.
std::string PreferencesFolder();

// The folder a file's path names: "." for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string& path);

// "<path>.tmp": where ReplaceFileAtomically writes before the rename, and what a crash may leave behind.
std::string TemporaryPathOf(const std::string& path);

// A fresh temporary file beside `path` (whatever was at its name, a link or a pipe, is never written
// into), flushed, renamed over `path`, the folder flushed. false with `error` set when a step fails;
// `path` is then as it was, and the temporary file is removed.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Removes the file at `path`, and the removal lasts. false with `error` set when it cannot be removed.
bool RemoveSavedFile(const std::string& path, std::string& error);

// The whole regular file at `path`, of at most `limit` bytes; nullopt with `error` set otherwise.
std::optional<std::string> ReadSavedFile(const std::string& path, std::size_t limit, std::string& error);

}  // namespace rb
