// `zephyrcraft report`: one .tar.gz a player can attach to a bug report: the last session's replay
// (with the copy of the save it started from), the save, the log file and the analytics summary.
// It is written on this machine and nothing is sent anywhere.
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/log_file.hpp"
#include "game/play/replay.hpp"
#include "services/analytics/local_analytics_service.hpp"
#include "services/store/side_store.hpp"

namespace zephyrcraft_app {

namespace {

namespace fs = std::filesystem;

// Both fields stay empty when their flag is not given: an empty `out` makes Report build a path in
// the state folder, and `save` goes to SavePath as it stands.
struct ReportOptions {
    std::string out;
    std::string save;
};

// The CRC-32 that a gzip trailer carries, taken a byte at a time through a table built once on the
// first call. The register starts with all bits set and is inverted at the end, so empty input
// gives 0.
std::uint32_t Crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Appends the low `bytes` bytes of the value, lowest first, as gzip expects: 0x1234 in 2 bytes
// becomes 34 12.
void Little(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A gzip member of stored deflate blocks: every reader opens it, and the files are small.
std::string Gzip(const std::string& data) {
    std::string out = {'\x1f', '\x8b', '\x08', '\0', '\0', '\0', '\0', '\0', '\0', '\xff'};
    std::size_t at = 0;
    // The body runs once even for empty data, because a deflate stream needs a final block. 70000
    // bytes become two blocks, of 65535 and 4465.
    do {
        // A stored block's length field has 16 bits, hence the limit of 65535.
        const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
        const bool last = at + n == data.size();
        out += static_cast<char>(last ? 1 : 0);
        Little(out, static_cast<std::uint32_t>(n), 2);
        // The length is repeated with its bits inverted; readers reject the block if the two
        // disagree.
        Little(out, static_cast<std::uint32_t>(~n & 0xFFFF), 2);
        out.append(data, at, n);
        at += n;
    } while (at < data.size());
    Little(out, Crc32(data), 4);
    Little(out, static_cast<std::uint32_t>(data.size()), 4);
    return out;
}

// Zero-padded octal digits filling all but the last byte, which takes the NUL: 1000 in a field of
// 12 is 00000001750.
void Octal(char* field, std::size_t width, std::uint64_t value) {
    std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
}

// One ustar entry: its header block, then the content padded to whole blocks.
void TarEntry(std::string& tar, const std::string& name, const std::string& content, std::time_t mtime) {
    std::array<char, 512> header{};
    // At most 99 characters, so the 100-byte name field keeps a closing NUL.
    name.copy(header.data(), 99);
    Octal(&header[100], 8, 0644);
    Octal(&header[108], 8, 0);
    Octal(&header[116], 8, 0);
    Octal(&header[124], 12, content.size());
    Octal(&header[136], 12, static_cast<std::uint64_t>(mtime));
    // The checksum is defined over a header whose own checksum field holds spaces, so this must
    // come before the sum, and every other field must be set by then.
    std::fill(&header[148], &header[156], ' ');
    header[156] = '0';
    std::string("ustar").copy(&header[257], 5);
    header[263] = '0';
    header[264] = '0';
    unsigned sum = 0;
    // Summed as unsigned bytes; a plain char may be negative for non-ASCII names.
    for (char c : header) sum += static_cast<unsigned char>(c);
    std::snprintf(&header[148], 8, "%06o", sum);
    header[155] = ' ';
    tar.append(header.data(), header.size());
    tar += content;
    // The outer remainder adds nothing when the content already ends on a block: 1000 bytes get 24
    // more, 1024 get none.
    tar.append((512 - content.size() % 512) % 512, '\0');
}

// False only when the file cannot be opened, and then `into` is untouched. An empty file counts as
// read.
bool ReadFile(const fs::path& path, std::string& into) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    into = std::move(text).str();
    return true;
}

std::string Stamp(std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

int Report(const ReportOptions& options) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const fs::path state = engine::LogFile::StateFolder("zephyrcraft");
    const fs::path save = SavePath(options.save);
    const std::string folder = "zephyrcraft-report-" + Stamp(now) + "/";
    std::string tar;
    std::vector<std::string> missing;
    // A file that cannot be read is noted and skipped, so one absent piece does not cost the
    // player the whole report.
    auto add = [&](const std::string& name, const fs::path& path, const std::string& what) {
        std::string content;
        if (path.empty() || !ReadFile(path, content)) {
            missing.push_back(what);
            return;
        }
        TarEntry(tar, folder + name, content, now);
    };
    if (const std::optional<fs::path> replay = Zephyrcraft::LatestReplay(Zephyrcraft::ReplayFolder())) {
        add(replay->filename().string(), *replay, "the last session's replay");
        fs::path copy = *replay;
        copy += ".save";
        // A replay without its copy is passed over silently, unlike the other pieces.
        if (fs::exists(copy)) add(copy.filename().string(), copy, "the replay's save");
    } else {
        missing.push_back("a replay (no session was recorded)");
    }
    add("save.db", save, "the save " + save.string());
    // Writes not yet folded into the save file itself.
    if (fs::path wal = fs::path(save).concat("-wal"); fs::exists(wal)) add("save.db-wal", wal, "the save's journal");
    // With no state folder the path stays empty and is listed as missing, rather than becoming a
    // relative name looked up in the working directory.
    add("zephyrcraft.log", state.empty() ? fs::path() : state / "zephyrcraft.log", "the log file");
    try {
        std::ostringstream summary;
        WriteAnalyticsJson(Zephyrcraft::SummarizeAnalytics(Zephyrcraft::BesideSave(save, "analytics")), summary);
        // Reached only once the summary is complete, so an exception leaves no partial entry in
        // the archive.
        TarEntry(tar, folder + "analytics.json", summary.str(), now);
    } catch (const std::exception& e) {
        missing.push_back(std::string("the analytics summary (") + e.what() + ")");
    }
    // Two zero blocks mark the end of a tar archive.
    tar.append(1024, '\0');

    fs::path out = options.out;
    if (out.empty()) {
        if (state.empty()) {
            std::cerr << "report: there is no home folder to write the report to; name one with --out\n";
            return 1;
        }
        std::error_code error;
        // A failure here is not checked, since opening the file below then fails and reports it.
        fs::create_directories(state, error);
        out = state / (folder.substr(0, folder.size() - 1) + ".tar.gz");
    }
    const std::string gz = Gzip(tar);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    // The flush brings out write errors still held in the buffer before the path is announced.
    if (!file || !file.write(gz.data(), static_cast<std::streamsize>(gz.size())) || !file.flush()) {
        std::cerr << "report: " << out.string() << " cannot be written\n";
        return 1;
    }
    // Omissions go to stderr and leave the exit code at 0; stdout carries just the path, so a
    // script can capture it.
    for (const std::string& what : missing) std::cerr << "report: left out " << what << '\n';
    std::cout << out.string() << '\n';
    return 0;
}

}  // namespace

void AddReportCommand(CLI::App& app) {
    auto* report = app.add_subcommand(
        "report", "Bundle the last session's replay, the save, the log file and the analytics summary into one "
                  ".tar.gz to attach to a bug report, and print its path (nothing is sent)");
    // Shared with the callback, because parsing fills these fields after this function has
    // returned.
    auto options = std::make_shared<ReportOptions>();
    report->add_option("--out", options->out,
                       "The file to write (default: zephyrcraft-report-TIME.tar.gz in the folder of the log file)");
    report->add_option("--save", options->save, "The save to include (default: the user's save)")->check(SaveOptionCheck());
    report->callback([options] { ExitCode() = Report(*options); });
}

}  // namespace zephyrcraft_app
