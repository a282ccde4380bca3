// Runs the benchmarks and, after the usual table, prints every benchmark's
// time per iteration as a multiple of its group's baseline from the same run:
// a benchmark named "<group>/baseline" is the baseline of every other
// benchmark named "<group>/<case>". Times on this machine vary from run to
// run (software GL, shared cores), so only such ratios are worth comparing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string BASELINE = "baseline";

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, so that logs of the run stay plain text.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // The name as registered, without the suffixes of the run's options.
            Mean& mean = times[run.run_name.function_name];
            mean.sum += run.GetAdjustedRealTime();
            ++mean.count;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, mean] : times) {
            const std::string::size_type slash = name.rfind('/');
            if (slash == std::string::npos || name.compare(slash + 1, std::string::npos, BASELINE) == 0)
                continue;
            const auto baseline = times.find(name.substr(0, slash + 1) + BASELINE);
            if (baseline == times.end() || baseline->second.value() <= 0.0)
                continue;
            std::printf("%s: %.1f x %s\n", name.c_str(), mean.value() / baseline->second.value(),
                        baseline->first.c_str());
        }
    }

private:
    struct Mean {
        double sum = 0.0;
        int count = 0;
        double value() const { return count ? sum / count : 0.0; }
    };
    std::map<std::string, Mean> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
