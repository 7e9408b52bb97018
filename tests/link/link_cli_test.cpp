/*
 * Tests the link subcommands (detect, read, write, verify) in two ways: in process, through
 * addLinkCommands with a CliRun that captures output, and as the built program run in child
 * processes against a `dmrcps-cli sim` server on a loopback TCP port. Helpers build deterministic
 * pattern images, save and load data files, and compare the transfer blocks while skipping each
 * block's tag byte and the date field. Child forks and execs the program with stdout on a pipe and
 * stderr in a file. SimProcess starts the sim, takes its port from the first line it prints, and
 * is stopped after the clients that use it have finished. The cases cover round trips, injected
 * faults, passwords and partial reads, and check that failed commands leave files as they were.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <ctime>
#include <regex>
#include <sstream>

#include "cli/commands.h"
#include "cli/link_commands.h"
#include "document/data_file.h"
#include "link/sector_map.h"
#include "link/virtual_radio.h"
#include "test_support.h"

namespace dmrcps::cli {
namespace {

using link::blockTag;
using link::kSectorSize;
using link::kTagOffset;
using link::transferBlocks;
using test::TempDir;

// Byte offset of the date field in the image; expectSameBlocks skips these 12 bytes because a
// write stamps today's date there, with the first 10 bytes as YYYY-MM-DD and the last two 0.
constexpr std::size_t kDateField = 0x5010;
constexpr std::size_t kDateSize = 12;

// Each byte depends on its offset and on salt, so images with different salts differ almost
// everywhere. With salt 1, byte 4097 is (12291 + 5 + 1) & 0xFF = 9. Tag bytes are left as the
// formula gives them.
CodeplugImage patternImage(unsigned salt) {
    CodeplugImage image;
    auto bytes = image.all();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 3 + i / 4096 * 5 + salt) & 0xFF);
    }
    return image;
}

// EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void; a
// failed read is recorded and the image is returned as it stands.
CodeplugImage load(const std::filesystem::path& path) {
    CodeplugImage image;
    EXPECT_TRUE(readDataFile(path, image)) << path;
    return image;
}

// A fatal failure here returns only from this helper, so the calling test keeps running on a file
// that may not exist.
void save(const std::filesystem::path& path, const CodeplugImage& image) {
    ASSERT_TRUE(writeDataFile(path, image)) << path;
}

// Blocks 2..59 except 36, apart from their tag bytes and the date field.
void expectSameBlocks(const CodeplugImage& got, const CodeplugImage& want) {
    for (int b : transferBlocks()) {
        // Offsets stop short of kTagOffset, so neither the tag byte nor anything after it in the
        // sector is compared.
        for (std::size_t o = 0; o < kTagOffset; ++o) {
            const std::size_t at = static_cast<std::size_t>(b) * kSectorSize + o;
            if (at >= kDateField && at < kDateField + kDateSize) {
                continue;
            }
            // ASSERT stops at the first differing byte, so a wholly wrong block reports one line
            // instead of thousands.
            ASSERT_EQ(got.u8(at), want.u8(at)) << "block " << b << " offset " << o;
        }
    }
}

// Exit code and captured stdout and stderr of one run, whether in process or in a child.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// The link commands in process, parsed as the program parses them.
Result runInProcess(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    // CliRun writes into the two string streams; dataDir points at the data directory of the
    // source tree.
    CliRun run(out, err);
    run.dataDir = test::sourceDataDir();
    CLI::App app{"link commands", "dmrcps-cli"};
    // Exactly one subcommand is required, so arguments without one fail in parse and come back as
    // a usage error.
    app.require_subcommand(1);
    addLinkCommands(app, run);
    // CLI11 skips argv[0], so the program name goes first. The pointers taken below stay valid
    // because args is not changed after this line.
    args.insert(args.begin(), "dmrcps-cli");
    std::vector<const char*> argv;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
    }
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // Parse errors return before any action runs, so a command rejected here cannot have
        // written a file. The message is CLI11's, e.g. naming the missing OUT.
        return {kExitUsage, out.str(), e.what()};
    }
    // Actions run only after a successful parse and leave their result in exitCode.
    run.runActions();
    return {run.exitCode, out.str(), err.str()};
}

// Each test gets its own TempDir for the files it makes.
class LinkCliTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(LinkCliTest, DetectPrintsTheIdentityInHex) {
    const Result r = runInProcess({"detect", "--link", "sim"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // The identity is printed as uppercase hex bytes separated by single spaces, ending in a
    // newline.
    EXPECT_EQ(r.out, "56 52 41 44 49 4F 31\n");
}

TEST_F(LinkCliTest, ReadWritesTheImageExactlyAsRead) {
    const CodeplugImage source = patternImage(1);
    const CodeplugImage base = patternImage(2);
    save(dir / "radio.data", source);
    save(dir / "base.data", base);
    const Result r = runInProcess({"read", (dir / "out.data").string(), "--link",
                                   "sim:" + (dir / "radio.data").string(), "--base",
                                   (dir / "base.data").string()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const CodeplugImage out = load(dir / "out.data");
    expectSameBlocks(out, source);
    // No date stamp and no normalisation: the date field is the radio's.
    EXPECT_TRUE(std::equal(out.bytes(kDateField, kDateSize).begin(),
                           out.bytes(kDateField, kDateSize).end(),
                           source.bytes(kDateField, kDateSize).begin()));
    // The tag byte of every transferred block is blockTag(b), whatever the pattern held there.
    for (int b : transferBlocks()) {
        EXPECT_EQ(out.u8(static_cast<std::size_t>(b) * kSectorSize + kTagOffset), *blockTag(b));
    }
    // What the radio does not hold comes from --base.
    EXPECT_EQ(out.u8(36 * kSectorSize + 1), base.u8(36 * kSectorSize + 1));
    EXPECT_EQ(out.u8(0x0A), base.u8(0x0A));
    // Offset 0x1010 lies in a block the radio sends, so it comes from the source image and not
    // from --base.
    EXPECT_EQ(out.u8(0x1010), source.u8(0x1010));
}

// The transfer stamps tags and a date into what it sends, but the input file on disk must keep
// every byte.
TEST_F(LinkCliTest, WriteLeavesTheFileAsItWas) {
    save(dir / "in.data", patternImage(4));
    const std::string before = test::readFile(dir / "in.data");
    const Result r = runInProcess({"write", (dir / "in.data").string(), "--link", "sim"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(test::readFile(dir / "in.data"), before);
}

TEST_F(LinkCliTest, RefusesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // In order: an unknown link kind, a sim image that does not exist, an input that does not
    // exist, a loopback TCP port with no listener expected, and read without its OUT argument (a
    // usage error).
    const std::vector<Case> cases{
        {{"detect", "--link", "serial"}, kExitFailure, "unknown link"},
        {{"read", (dir / "o.data").string(), "--link", "sim:" + (dir / "none.data").string()},
         kExitFailure,
         "none.data"},
        {{"write", (dir / "none.data").string(), "--link", "sim"}, kExitFailure, "none.data"},
        {{"detect", "--link", "tcp:127.0.0.1:1"}, kExitFailure, "127.0.0.1:1"},
        {{"read", "--link", "sim"}, kExitUsage, "OUT"},
    };
    for (const auto& c : cases) {
        const Result r = runInProcess(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The failed read into o.data must not have created it.
    EXPECT_FALSE(std::filesystem::exists(dir / "o.data"));
}

// --- The built program ---

// A child process of the test, with stdin from /dev/null (never a terminal),
// stdout on a pipe and stderr in a file.
class Child {
public:
    // The pipe is made before fork so both processes hold both ends; each then closes the end it
    // does not use.
    Child(const std::vector<std::string>& args, const std::filesystem::path& errFile) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Reading /dev/null gives end of file at once, so a command that asks for input cannot
            // wait on the terminal.
            const int in = ::open("/dev/null", O_RDONLY);
            // The error file is truncated on open, so reusing one path for several runs gives each
            // run only its own stderr.
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(in, 0);
            ::dup2(out[1], 1);
            ::dup2(err, 2);
            ::close(out[0]);
            // execv wants non-const char*, so the program path and a copy of args supply writable
            // buffers that live until exec. The list ends with nullptr.
            std::vector<char*> argv;
            std::string program = DMRCPS_CLI_PATH;
            argv.push_back(program.data());
            std::vector<std::string> copy = args;
            for (auto& a : copy) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its write end, so the pipe reaches end of file once the child
        // closes stdout; readAll relies on that to stop.
        out_ = out[0];
    }
    // A child that was never waited for is killed and reaped here, so an ASSERT that ends a test
    // early leaves no sim server running.
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // One line of stdout, or "" after `limit`.
    std::string readLine(std::chrono::milliseconds limit) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char c = 0;
        // Polling in 50 ms slices lets the deadline be checked while nothing arrives. Reading one
        // byte at a time consumes nothing past the newline.
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            // Zero bytes (end of file) or an error ends the loop, and the text gathered so far is
            // returned.
            if (::read(out_, &c, 1) != 1) {
                break;
            }
            if (c == '\n') {
                return line;
            }
            line.push_back(c);
        }
        return line;
    }

    // Blocks until end of file, that is, until the child exits or closes stdout.
    std::string readAll() {
        std::string all;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(out_, buffer, sizeof buffer)) > 0) {
            all.append(buffer, static_cast<std::size_t>(n));
        }
        return all;
    }

    // Exit code, or -1 when it ended by a signal.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // pid_ is reset so the destructor neither kills nor waits again.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // SIGTERM, as Ctrl-C would send; the caller then waits for the exit code.
    void terminate() { ::kill(pid_, SIGTERM); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// Stdout is drained before waiting, so a child that fills the pipe cannot deadlock against
// waitpid. Stderr is read from the file after the child has exited.
Result runProgram(const std::vector<std::string>& args, const TempDir& dir) {
    const auto errFile = dir / "stderr.txt";
    Child child(args, errFile);
    std::string out = child.readAll();
    const int code = child.wait();
    return {code, out, test::readFile(errFile)};
}

// `dmrcps-cli sim` on an ephemeral loopback port, stopped when the test ends.
class SimProcess {
public:
    // The lambda prepends the sim subcommand and listen address before child_ is built from them.
    // Port 0 lets the system choose a free port.
    SimProcess(std::vector<std::string> args, const TempDir& dir)
        : child_(
              [&] {
                  args.insert(args.begin(), {"sim", "--listen", "127.0.0.1:0"});
                  return args;
              }(),
              dir / "sim-stderr.txt") {
        // The sim's first stdout line names its port. It is read with a 10 s limit so a sim that
        // never starts fails the test instead of hanging it.
        const std::string line = child_.readLine(std::chrono::seconds(10));
        const std::string prefix = "listening on 127.0.0.1:";
        EXPECT_EQ(line.rfind(prefix, 0), 0u)
            << "dmrcps-cli sim printed \"" << line << "\" and on stderr:\n"
            << test::readFile(dir / "sim-stderr.txt");
        if (line.rfind(prefix, 0) == 0) {
            link_ = "tcp:127.0.0.1:" + line.substr(prefix.size());
        }
    }
    const std::string& link() const { return link_; }
    // Stops the server as Ctrl-C would; its exit code.
    int stop() {
        child_.terminate();
        return child_.wait();
    }

private:
    // Declared before link_, so it is constructed first and its process is already running when
    // the constructor body reads from it.
    Child child_;
    std::string link_;
};

// Today's local date as YYYY-MM-DD, 10 characters, which fits the 16-byte buffer with its
// terminator.
std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

TEST_F(LinkCliTest, WriteThenReadRoundTripsAgainstTheSimOverTcp) {
    save(dir / "radio.data", patternImage(1));
    const CodeplugImage image = patternImage(7);
    save(dir / "in.data", image);
    const std::string inBefore = test::readFile(dir / "in.data");
    SimProcess sim({"--image", (dir / "radio.data").string(), "--shuffle", "11", "--dump",
                    (dir / "dump.data").string(), "--report", (dir / "report.json").string()},
                   dir);
    ASSERT_FALSE(sim.link().empty());

    // Every case sends the whole file, so no block of the image should be left as it was before
    // the write.
    const Result w = runProgram(
        {"write", (dir / "in.data").string(), "--link", sim.link(), "--include-alignment"}, dir);
    ASSERT_EQ(w.code, kExitOk) << w.err;
    EXPECT_EQ(test::readFile(dir / "in.data"), inBefore);

    const Result r = runProgram({"read", (dir / "out.data").string(), "--link", sim.link()}, dir);
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const CodeplugImage out = load(dir / "out.data");
    expectSameBlocks(out, image);
    // The copy sent carried today's date.
    const auto date = out.bytes(kDateField, kDateSize);
    EXPECT_EQ(std::string(date.begin(), date.begin() + 10), todayText());
    EXPECT_EQ(date[10], 0);
    EXPECT_EQ(date[11], 0);

    // The dump and the report are read only after the sim has exited.
    EXPECT_EQ(sim.stop(), kExitOk);
    expectSameBlocks(load(dir / "dump.data"), image);
    // The report counts both connections and what was exchanged over them.
    const std::string report = test::readFile(dir / "report.json");
    std::smatch m;
    // regex_match must cover the whole report: exactly two connections (the write and the read),
    // counts of exchanges and replies, and no latency.
    ASSERT_TRUE(std::regex_match(report, m,
                                 std::regex(R"(\{"connections": 2, "exchanges": (\d+), )"
                                            R"("replies": (\d+), "latency_us": 0\}\n)")))
        << report;
    EXPECT_GT(std::stoull(m[1]), 1000u);
    EXPECT_GT(std::stoull(m[2]), 1000u);
}

TEST_F(LinkCliTest, WriteVerifyPassesForAFileWhoseBlocksCarryNoTags) {
    save(dir / "radio.data", patternImage(1));
    // As a new document is: the transfer stamps each block's tag into what
    // it sends, and the comparison must expect it there.
    CodeplugImage image = patternImage(7);
    // Zeroing every tag byte gives a file that differs from what the radio ends up holding at
    // exactly those bytes, which verify must accept.
    for (const int b : link::transferBlocks()) {
        image.setU8(static_cast<std::size_t>(b) * kSectorSize + link::kTagOffset, 0);
    }
    save(dir / "in.data", image);
    SimProcess sim({"--image", (dir / "radio.data").string(), "--shuffle", "5"}, dir);
    ASSERT_FALSE(sim.link().empty());
    const Result w =
        runProgram({"write", (dir / "in.data").string(), "--verify", "--link", sim.link()}, dir);
    EXPECT_EQ(w.code, kExitOk) << w.out << w.err;
    EXPECT_NE(w.out.find("verified: the radio holds"), std::string::npos) << w.out;
    EXPECT_EQ(sim.stop(), kExitOk);
}

TEST_F(LinkCliTest, ASimThatForgetsAWriteAcknowledgesItAndLosesOnePiece) {
    save(dir / "radio.data", patternImage(1));
    const CodeplugImage image = patternImage(7);
    save(dir / "in.data", image);
    SimProcess sim({"--image", (dir / "radio.data").string(), "--fail-at", "1", "--fail-mode",
                    "forget", "--dump", (dir / "dump.data").string()},
                   dir);
    ASSERT_FALSE(sim.link().empty());
    const Result w = runProgram({"write", (dir / "in.data").string(), "--link", sim.link()}, dir);
    EXPECT_EQ(w.code, kExitOk) << w.err;
    EXPECT_EQ(sim.stop(), kExitOk);
    // The first data piece (in block 3: the alignment block 2 is not sent)
    // kept what the radio held; every other piece arrived.
    const CodeplugImage dump = load(dir / "dump.data");
    const CodeplugImage held = patternImage(1);
    CodeplugImage expected = image;
    const auto keep = [&](std::size_t offset, std::size_t length) {
        const auto from = held.bytes(offset, length);
        std::copy(from.begin(), from.end(), expected.bytes(offset, length).begin());
    };
    // Without --include-alignment block 2 is never sent, so the whole block keeps the radio's
    // pattern. The forgotten first piece, kPieceSize bytes at the start of block 3, keeps it too.
    keep(2 * kSectorSize, kSectorSize);
    keep(3 * kSectorSize, link::kPieceSize);
    expectSameBlocks(dump, expected);
}

TEST_F(LinkCliTest, VerifyReadsTheRadioBackAndNamesWhatItLacks) {
    save(dir / "radio.data", patternImage(1));
    save(dir / "in.data", patternImage(7));
    {
        SimProcess sim({"--image", (dir / "radio.data").string(), "--shuffle", "5"}, dir);
        ASSERT_FALSE(sim.link().empty());
        const Result w = runProgram(
            {"write", (dir / "in.data").string(), "--link", sim.link(), "--verify"}, dir);
        EXPECT_EQ(w.code, kExitOk) << w.err;
        EXPECT_NE(w.out.find("verified"), std::string::npos) << w.out;
        const Result v =
            runProgram({"verify", (dir / "in.data").string(), "--link", sim.link()}, dir);
        EXPECT_EQ(v.code, kExitOk) << v.out << v.err;
        EXPECT_EQ(sim.stop(), kExitOk);
    }
    // A radio that drops the first data piece (the channel table's first
    // bytes) while acknowledging it.
    SimProcess sim(
        {"--image", (dir / "radio.data").string(), "--fail-at", "1", "--fail-mode", "forget"}, dir);
    ASSERT_FALSE(sim.link().empty());
    const Result w =
        runProgram({"write", (dir / "in.data").string(), "--link", sim.link(), "--verify"}, dir);
    // The failed verification is reported on stderr, and the part that differs on stdout.
    EXPECT_EQ(w.code, kExitFailure);
    EXPECT_NE(w.err.find("verification failed"), std::string::npos) << w.err;
    EXPECT_NE(w.out.find("channel"), std::string::npos) << w.out;
    EXPECT_EQ(sim.stop(), kExitOk);
}

TEST_F(LinkCliTest, ARadioAskingForAPasswordThatWasNotGiven) {
    save(dir / "radio.data", patternImage(1));
    SimProcess sim({"--image", (dir / "radio.data").string(), "--read-password", "4711"}, dir);
    ASSERT_FALSE(sim.link().empty());
    const auto out = dir / "out.data";
    struct Case {
        std::vector<std::string> extra;
        int code;
        std::string message;
    };
    // An empty message matches any stderr, because find("") returns 0.
    const std::vector<Case> cases{
        {{}, kExitFailure, "--password"},
        {{"--password", "1234"}, kExitFailure, "refused"},
        {{"--password", "4711"}, kExitOk, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"read", out.string(), "--link", sim.link()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Result r = runProgram(args, dir);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The cases run in order, so out.data exists only after the last one, the one that
        // succeeds.
        EXPECT_EQ(std::filesystem::exists(out), c.code == kExitOk);
    }
}

// A radio that lacks a block: the read is no complete backup. It fails,
// naming the block, and keeps the old file, unless the user accepts the
// base's content for that block.
TEST_F(LinkCliTest, AnIncompleteReadFailsUnlessPartialIsAllowed) {
    save(dir / "radio.data", patternImage(1));
    SimProcess sim(
        {"--image", (dir / "radio.data").string(), "--drop-tag", std::to_string(*blockTag(5))},
        dir);
    ASSERT_FALSE(sim.link().empty());
    const struct {
        bool allow;
        int code;
        const char* message;
        bool saved;
    } cases[] = {
        {false, kExitFailure, "the radio lacks blocks 5; nothing was saved", false},
        {true, kExitOk, "warning: the radio lacks blocks 5;", true},
    };
    for (const auto& c : cases) {
        // Resetting the file on every case lets the last check tell whether this case overwrote
        // it.
        test::writeFile(dir / "out.data", "previous backup");
        std::vector<std::string> args{"read", (dir / "out.data").string(), "--link", sim.link()};
        if (c.allow) {
            args.emplace_back("--allow-partial");
        }
        const Result r = runProgram(args, dir);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(test::readFile(dir / "out.data") != "previous backup", c.saved);
    }
}

TEST_F(LinkCliTest, AFailedReadLeavesTheOutputFileAlone) {
    save(dir / "radio.data", patternImage(1));
    for (const char* mode : {"echo", "cut", "garble", "flood"}) {
        SCOPED_TRACE(mode);
        test::writeFile(dir / "out.data", "previous backup");
        // A fresh sim per mode, each failing at exchange 300; the one from the previous iteration
        // was stopped when it went out of scope.
        SimProcess sim({"--image", (dir / "radio.data").string(), "--fail-at", "300", "--fail-mode",
                        mode, "--fail-seed", "9"},
                       dir);
        ASSERT_FALSE(sim.link().empty());
        const Result r =
            runProgram({"read", (dir / "out.data").string(), "--link", sim.link()}, dir);
        EXPECT_EQ(r.code, kExitFailure);
        // Every failure is reported on stderr with the program's name as its prefix.
        EXPECT_NE(r.err.find("dmrcps-cli: "), std::string::npos) << r.err;
        EXPECT_EQ(test::readFile(dir / "out.data"), "previous backup");
    }
}

}  // namespace
}  // namespace dmrcps::cli
