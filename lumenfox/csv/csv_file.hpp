#pragma once

#include <string>
#include <string_view>

namespace Lumenfox::Csv {

// Whole-file access for the table reader. I/O failures raise engine::IoError with the operating
// system's message.

// True when the path names something that is not a folder (symbolic links followed), as the
// platform's file-exists check answers.
bool FileExists(const std::string& path);

// The whole content of the file, a leading UTF-8 byte order mark dropped as reading text does.
std::string ReadWholeFile(const std::string& path);

// Replaces the file's whole content. A regular file (reached through symbolic links) is replaced
// by writing a temporary file beside it and renaming it over the target, so that a crash leaves
// either the old or the new table, never half of one; its permission bits are kept. Anything else
// (a device, a pipe) is written in place.
void ReplaceWholeFile(const std::string& path, std::string_view content);

}  // namespace Lumenfox::Csv
