// Runs the bench programs in interleaved rounds and prints one table: per
// figure the median of ours, the baseline's median and the median of the
// per-pair ratios (for memory: differences), with the targets.
//
//   bench_driver --handler PATH --baseline-window PATH --baseline-pdf PATH
//                --set NAME=PERIMAX_EXE=PDF [--set ...] [--runs N] [--warmup N]
//                [--settle-ms N] [--cache DIR] [--log FILE] [--display TEXT]
//
// Each --set is one document for the state button "Bayern": PERIMAX_EXE is a
// link to bench_perimax in a folder whose Gesetze/By1.pdf is PDF; the
// baseline opens PDF itself. In every round, for every set, ours and the two
// baselines run back to back (which goes first alternates), then one run of
// ours opens the code externally. Each figure's pair comes from neighbouring
// runs, so a slow phase of the machine hits both sides.
//
// The launcher's clock just before each spawn is handed to the child
// (--spawn-ns): "process start" includes fork and exec, for both sides.
// Exit status: 0 every target held, 1 a target missed, 2 a run failed.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The driver's own environment is handed unchanged to every child, so variables set before the run
// reach all the bench programs alike.
extern char** environ;

namespace {

using Result = std::map<std::string, std::string>;

// Nanoseconds on CLOCK_BOOTTIME, which keeps counting through suspend; this is the value handed to
// each child as --spawn-ns.
long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// One --set argument, split at its first two '=' signs; viewSize stays empty until a run of ours
// has reported pdfview_size.
struct Set {
    std::string name;
    std::string perimax;
    std::string pdf;
    std::string viewSize; // learnt from our runs, handed to the baseline
};

// Defaults used when an option is not given: seven counted rounds after one warm-up, 300 ms settle
// time, log written to bench.log.
struct Config {
    std::string handler, baselineWindow, baselinePdf, referenceWindow, cache, log = "bench.log",
                                                                              display;
    std::vector<Set> sets;
    int runs = 7;
    int warmup = 1;
    int settleMs = 300;
};

// Stays stderr until main opens the --log file; runOnce duplicates this descriptor onto each
// child's stderr, so child diagnostics and the driver's own log lines end up interleaved in one
// file.
std::FILE* logFile = stderr;

// Runs one program, its stdout read into key/value pairs, its stderr into
// the log. Nothing for a run that failed or took longer than 90 s.
std::optional<Result> runOnce(std::vector<std::string> args)
{
    // O_CLOEXEC keeps the driver's pipe ends out of the child; dup2 in the spawn actions gives the
    // child a copy on descriptor 1 without the close-on-exec flag.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(logFile), 2);
    // Standard input comes from /dev/null, so a child can never block waiting for terminal input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    // args is taken by value, so appending here leaves the caller's vector untouched; the clock is
    // read as late as possible so fork and exec fall inside the child's measured start-up.
    args.push_back("--spawn-ns");
    args.push_back(std::to_string(nowNs()));
    // argv points into the strings held by args, which outlive the posix_spawn call below.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The full command line goes to the log before the run, so a failed run can be repeated by
    // hand.
    std::fprintf(logFile, "--- run:");
    for (const auto& a : args)
        std::fprintf(logFile, " %s", a.c_str());
    std::fprintf(logFile, "\n");
    std::fflush(logFile);

    pid_t pid = 0;
    // argv[0] is used as a path with no PATH search; posix_spawn returns an error number instead
    // of setting errno, hence strerror(spawned).
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, otherwise read would never see end of file and every
    // run would wait out the 90 s deadline.
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(logFile, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        close(out[0]);
        return std::nullopt;
    }

    std::string text;
    // One deadline for the whole run, not per read; the measured programs give up on their own
    // after 60 s, so this only catches runs that hang outright.
    const long long deadline = nowNs() + 90LL * 1000000000LL;
    bool timedOut = false;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // Milliseconds left, clamped at 0: with 1.5 s left poll waits 1500 ms; once the deadline
        // has passed poll returns at once with 0 and the child is killed.
        const int left = int(std::max(0LL, (deadline - nowNs()) / 1000000));
        const int ready = poll(&p, 1, left);
        // No data before the deadline: SIGKILL, then the waitpid below reaps the child and the run
        // counts as timed out.
        if (ready == 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        // A signal interrupting poll is retried; any other poll error falls through to read, whose
        // failure ends the loop.
        if (ready < 0 && errno == EINTR)
            continue;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        // 0 is end of file, meaning the child closed stdout; a negative value is a read error;
        // both stop reading.
        if (n <= 0)
            break;
        text.append(buf, std::size_t(n));
    }
    close(out[0]);
    int status = 0;
    // Reaps the child, retrying on EINTR, so no zombie remains and status is valid for the checks
    // below.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    std::fprintf(logFile, "%s", text.c_str());
    // A timeout, death by signal or any non-zero exit makes the run count as failed; its output is
    // still in the log above.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(logFile, "run failed (%s)\n", timedOut ? "timeout" : "exit status");
        return std::nullopt;
    }
    // Each line splits at its first space: "open_ms 123.4" gives key open_ms, value "123.4"; lines
    // without a space are dropped, and a repeated key keeps its last value.
    Result result;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto blank = line.find(' ');
        if (blank != std::string::npos)
            result[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return result;
}

// A missing key yields NaN, which median and the ink check skip; text that is not a number parses
// as 0.
double number(const Result& r, const std::string& key)
{
    const auto it = r.find(key);
    if (it == r.end())
        return NAN;
    return std::strtod(it->second.c_str(), nullptr);
}

// NaNs are removed first, so a failed figure does not shift the median; with nothing left the
// result is NaN. Even counts average the middle two: {3,1,4,2} sorts to {1,2,3,4}, giving 2.5.
double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }), v.end());
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One row: samples of ours, of the baseline, and the per-pair values.
struct Row {
    std::string figure;
    std::vector<double> ours, base, pair;
    // Ratio pairs as mine/baseline, Difference as mine−baseline; Reported rows only fill ours,
    // directly, and show no baseline or target.
    enum Kind { Ratio, Difference, Reported } kind = Ratio;
    // 0: no target (the reference rows, only for reading the others).
    double target = 0;
    std::string unit;

    // Keeps the three vectors the same length, one entry per round; a NaN on either side makes the
    // pair NaN, which median later drops.
    void add(double mine, double baseline)
    {
        ours.push_back(mine);
        base.push_back(baseline);
        pair.push_back(kind == Ratio ? mine / baseline : mine - baseline);
    }
};

// Returns the text after the first colon of the first line starting with prefix, leading blanks
// trimmed; "?" if the file cannot be read or no line matches. rfind(prefix, 0) == 0 is a
// starts-with test.
std::string readFirst(const char* file, const char* prefix)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) {
            const auto colon = line.find(':');
            std::string v = colon == std::string::npos ? line : line.substr(colon + 1);
            v.erase(0, v.find_first_not_of(" \t"));
            return v;
        }
    return "?";
}

// NaN prints as the same dash the table uses for empty cells.
std::string fixed(double v, int decimals)
{
    if (std::isnan(v))
        return "–";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    Config c;
    // Options are read strictly in pairs; a final option without a value is silently ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const std::string v = argv[i + 1];
        if (k == "--handler")
            c.handler = v;
        else if (k == "--baseline-window")
            c.baselineWindow = v;
        else if (k == "--baseline-pdf")
            c.baselinePdf = v;
        else if (k == "--reference-window")
            c.referenceWindow = v;
        else if (k == "--cache")
            c.cache = v;
        else if (k == "--log")
            c.log = v;
        else if (k == "--display")
            c.display = v;
        else if (k == "--runs")
            c.runs = std::max(1, std::atoi(v.c_str()));
        else if (k == "--warmup")
            c.warmup = std::max(0, std::atoi(v.c_str()));
        else if (k == "--settle-ms")
            c.settleMs = std::max(0, std::atoi(v.c_str()));
        else if (k == "--set") {
            // "Bayern=/a/perimax=/b/By1.pdf" splits into name, executable and PDF; any further '='
            // stays in the PDF path.
            const auto a = v.find('='), b = v.find('=', a + 1);
            if (a == std::string::npos || b == std::string::npos) {
                std::fprintf(stderr, "--set NAME=PERIMAX_EXE=PDF\n");
                return 2;
            }
            c.sets.push_back({v.substr(0, a), v.substr(a + 1, b - a - 1), v.substr(b + 1), {}});
        } else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }
    // --reference-window is optional; handler, both baselines and at least one set are required.
    if (c.sets.empty() || c.handler.empty() || c.baselineWindow.empty() || c.baselinePdf.empty()) {
        std::fprintf(stderr,
                     "usage: bench_driver --handler P --baseline-window P --baseline-pdf P "
                     "--set NAME=PERIMAX_EXE=PDF ... [--runs N] [--warmup N]\n");
        return 2;
    }
    // Opened before any run, because every child's stderr is redirected into it.
    logFile = std::fopen(c.log.c_str(), "w");
    if (!logFile) {
        std::perror(c.log.c_str());
        return 2;
    }
    const std::string settle = std::to_string(c.settleMs);

    // Targets: start-up at most 1.3 times the bare window, opening at most 1.2 times bare QtPdf,
    // memory at most 15 MB above.
    Row startup{"start-up: process start → main window painted", {}, {}, {}, Row::Ratio, 1.3, "ms"};
    Row rest{"memory at rest: peak RSS, window idle", {}, {}, {}, Row::Difference, 15, "MB"};
    std::vector<Row> opening, memory;
    for (const Set& s : c.sets) {
        opening.push_back({"opening inside: " + s.name, {}, {}, {}, Row::Ratio, 1.2, "ms"});
        memory.push_back({"memory, code open: " + s.name, {}, {}, {}, Row::Difference, 15, "MB"});
    }
    Row external{"opening externally: click → handler started", {}, {}, {}, Row::Reported, 0, "ms"};
    Row referenceStartup{
        "reference: stock widgets, like content, start-up", {}, {}, {}, Row::Ratio, 0, "ms"};
    Row referenceRest{
        "reference: stock widgets, like content, at rest", {}, {}, {}, Row::Difference, 0, "MB"};
    std::map<std::string, std::string> pages;
    std::vector<std::string> warnings;
    int failures = 0;
    std::string platform = "?";
    // Children report kB of 1024 bytes; the table uses MB of 10^6 bytes, so 1000 kB becomes 1.024
    // MB.
    const double kbToMb = 1024.0 / 1e6;

    // Each document folder keeps its own cache (the search index): after the
    // warm-up every run starts as a user's second start does, with an index
    // that is up to date, instead of rebuilding it for another folder.
    auto ours = [&](const Set& s, int mode, bool prepare = false) {
        std::vector<std::string> args{s.perimax,   "--mode",  std::to_string(mode),
                                      "--handler", c.handler, "--settle-ms",
                                      settle};
        if (prepare) {
            args.push_back("--prepare-index");
            args.push_back("1");
        }
        if (!c.cache.empty()) {
            args.push_back("--cache");
            // The set's index comes from its address inside c.sets, so s must be an element of
            // that vector, not a copy; each set gets its own cache folder.
            args.push_back(c.cache + "/set" + std::to_string(&s - c.sets.data()));
        }
        return runOnce(args);
    };
    // Only a missing result counts as a failure and returns false; stray paints and a page under
    // 0.2 % ink just add warnings.
    auto check = [&](const std::optional<Result>& r, const std::string& what) {
        if (!r) {
            ++failures;
            warnings.push_back(what + ": a run failed (see the log)");
            return false;
        }
        if (number(*r, "unwrapped_paints") > 0)
            warnings.push_back(what +
                               ": a paint outside a repaint pass was timed without its flush");
        const double ink = number(*r, "page_ink_pct");
        if (!std::isnan(ink) && ink < 0.2)
            warnings.push_back(what + ": the first page looked blank when painted (" +
                               fixed(ink, 2) + " % ink)");
        const auto p = r->find("platform");
        if (p != r->end())
            platform = p->second;
        return true;
    };

    // The program builds its search index in the background once its window
    // is up; let it finish once per folder, as on a user's first day.
    if (!c.cache.empty())
        for (const Set& s : c.sets) {
            std::fprintf(stderr, "\rsearch index for %s ...   ", s.name.c_str());
            // Index preparation runs only with --cache, since without it every run gets a fresh
            // cache anyway; a failure here is only a warning.
            if (!ours(s, 0, true))
                warnings.push_back(s.name +
                                   ": the search index could not be prepared (see the log)");
        }

    // Warm-up rounds run exactly like counted ones; their results are checked but never added to
    // any row.
    const int rounds = c.warmup + c.runs;
    for (int round = 0; round < rounds; ++round) {
        const bool counted = round >= c.warmup;
        std::fprintf(stderr, "\rround %d of %d%s   ", round + 1, rounds,
                     counted ? "" : " (warm-up)");
        for (std::size_t si = 0; si < c.sets.size(); ++si) {
            Set& s = c.sets[si];
            std::optional<Result> o, bw, bp;
            auto runOurs = [&] {
                o = ours(s, 0);
                if (o && o->count("pdfview_size"))
                    s.viewSize = o->at("pdfview_size");
            };
            auto runBaselines = [&] {
                bw = runOnce({c.baselineWindow, "--settle-ms", settle});
                std::vector<std::string> args{c.baselinePdf, "--file", s.pdf, "--settle-ms",
                                              settle};
                if (!s.viewSize.empty()) {
                    args.push_back("--view-size");
                    args.push_back(s.viewSize);
                }
                bp = runOnce(args);
            };
            // Ours first in even rounds: the baseline learns the view's size
            // from it in the warm-up.
            if ((round + int(si)) % 2 == 0 || s.viewSize.empty()) {
                runOurs();
                runBaselines();
            } else {
                runBaselines();
                runOurs();
            }
            // Checked in warm-up rounds too, so a failing warm-up run still counts as a failure.
            check(o, "ours, " + s.name);
            check(bw, "bare window");
            check(bp, "bare QtPdf, " + s.name);
            // Without a result of ours nothing can be paired, so this set's baseline results are
            // dropped for the round.
            if (!counted || !o)
                continue;
            if (o->count("pages"))
                pages[s.name] = o->at("pages");
            // The reference window runs once per round, only for the first set, and is paired with
            // that set's bare window.
            if (bw && si == 0 && !c.referenceWindow.empty()) {
                // Beside the first bare window of the round, as its pair.
                const auto rw = runOnce({c.referenceWindow, "--settle-ms", settle});
                if (check(rw, "reference window")) {
                    referenceStartup.add(number(*rw, "first_paint_ms"),
                                         number(*bw, "first_paint_ms"));
                    referenceRest.add(number(*rw, "rss_rest_kb") * kbToMb,
                                      number(*bw, "rss_rest_kb") * kbToMb);
                }
            }
            // A row gets an entry only when both sides of its pair succeeded, so rows can end up
            // with different sample counts.
            if (bw) {
                startup.add(number(*o, "first_paint_ms"), number(*bw, "first_paint_ms"));
                rest.add(number(*o, "rss_rest_kb") * kbToMb, number(*bw, "rss_rest_kb") * kbToMb);
            }
            if (bp) {
                opening[si].add(number(*o, "open_ms"), number(*bp, "open_ms"));
                memory[si].add(number(*o, "rss_open_kb") * kbToMb,
                               number(*bp, "rss_open_kb") * kbToMb);
            }
        }
        // The external opening runs once per round, after all sets, and always uses the first set
        // with mode 3.
        const auto e = ours(c.sets.front(), 3);
        if (check(e, "ours, external") && counted)
            external.ours.push_back(number(*e, "external_ms"));
    }
    // Blanks out the progress line written with carriage returns.
    std::fprintf(stderr, "\r%40s\r", "");

    for (std::size_t si = 0; si < c.sets.size(); ++si) {
        const auto p = pages.find(c.sets[si].name);
        if (p != pages.end()) {
            // The page count comes from the last counted run of ours that reported one.
            opening[si].figure += " (" + p->second + " p.)";
            memory[si].figure += " (" + p->second + " p.)";
        }
    }

    std::vector<Row*> rows{&startup};
    for (Row& r : opening)
        rows.push_back(&r);
    rows.push_back(&rest);
    for (Row& r : memory)
        rows.push_back(&r);
    rows.push_back(&external);
    if (!c.referenceWindow.empty()) {
        rows.push_back(&referenceStartup);
        rows.push_back(&referenceRest);
    }

    char date[32];
    const std::time_t t = std::time(nullptr);
    // The heading's time is in UTC, as its label says.
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&t));
    std::printf(
        "Perimax 2016 benchmark, %s; %ld cores, %s; %s (Qt platform %s); "
        "%d rounds after %d warm-up\n\n",
        date, sysconf(_SC_NPROCESSORS_ONLN), readFirst("/proc/cpuinfo", "model name").c_str(),
        c.display.empty() ? "display ?" : c.display.c_str(), platform.c_str(), c.runs, c.warmup);

    // Columns, not bytes: the arrows and dashes take three bytes each.
    auto columns = [](const std::string& s) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "→" is three bytes
        // but one column.
        std::size_t n = 0;
        for (unsigned char ch : s)
            n += (ch & 0xC0) != 0x80;
        return n;
    };
    auto left = [&](const std::string& s, std::size_t w) {
        // Pads to the width but never truncates; longer text simply widens its cell.
        return s + std::string(w > columns(s) ? w - columns(s) : 0, ' ');
    };
    auto right = [&](const std::string& s, std::size_t w) {
        return std::string(w > columns(s) ? w - columns(s) : 0, ' ') + s;
    };
    // At least as wide as the heading "figure".
    std::size_t width = 6;
    for (const Row* r : rows)
        width = std::max(width, columns(r->figure));
    std::printf("| %s | %10s | %10s | %10s | %10s | %4s |\n", left("figure", width).c_str(), "ours",
                "baseline", "per pair", "target", "held");
    std::printf("|%s|-----------:|-----------:|-----------:|-----------:|:----:|\n",
                std::string(width + 2, '-').c_str());
    bool missed = false;
    for (const Row* r : rows) {
        // The three medians are taken independently; the per-pair median generally differs from
        // the ratio of the two medians.
        const double o = median(r->ours), b = median(r->base), p = median(r->pair);
        std::string mine = fixed(o, 1) + " " + r->unit, base = "–", pair = "–", target = "reported",
                    held = "–";
        if (r->kind != Row::Reported) {
            const bool ratio = r->kind == Row::Ratio;
            base = fixed(b, 1) + " " + r->unit;
            // A zero difference also gets a "+" sign.
            pair = ratio ? "× " + fixed(p, 2) : (p >= 0 ? "+" : "") + fixed(p, 1) + " " + r->unit;
            if (r->target == 0) {
                target = "none";
            } else {
                target = ratio ? "≤ × " + fixed(r->target, 1)
                               : "≤ +" + fixed(r->target, 0) + " " + r->unit;
                // A NaN per-pair median, meaning no complete pair, counts as a missed target.
                const bool ok = !std::isnan(p) && p <= r->target;
                held = ok ? "yes" : "NO";
                missed |= !ok;
            }
        }
        std::printf("| %s | %s | %s | %s | %s | %s |\n", left(r->figure, width).c_str(),
                    right(mine, 10).c_str(), right(base, 10).c_str(), right(pair, 10).c_str(),
                    right(target, 10).c_str(), left(held, 4).c_str());
    }
    std::printf(
        "\nMedians of %d runs each; \"per pair\" is the median of ours ÷ baseline (time) or "
        "ours − baseline (memory, 1 MB = 10^6 bytes) over neighbouring runs.\n",
        c.runs);
    if (!c.referenceWindow.empty())
        std::printf(
            "The reference rows are not ours: a window of stock Qt widgets with the main window's "
            "kind of content (tab row, search field, nineteen large buttons, eleven picture links, "
            "a picture; one font) against the same bare window.\n");
    std::sort(warnings.begin(), warnings.end());
    warnings.erase(std::unique(warnings.begin(), warnings.end()), warnings.end());
    for (const std::string& w : warnings)
        std::printf("warning: %s\n", w.c_str());
    std::printf("%s (log: %s)\n",
                failures     ? "Some runs failed."
                    : missed ? "A target was missed."
                             : "Every target held.",
                c.log.c_str());
    // Failed runs take precedence over missed targets in the exit status.
    return failures ? 2 : missed ? 1 : 0;
}
