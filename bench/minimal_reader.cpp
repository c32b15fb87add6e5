// SPDX-License-Identifier: MIT
// The least a report over many files must do, as the reference for titration-curve --report:
// reads each file named (the logger's data.txt, or a "volume,pH" CSV table as
// bench_curve_files writes them), takes its two columns of numbers and prints the volume of the
// steepest step, one line a file. No checks beyond what these files need.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kLoggerColumns = 33;

double number(std::string_view cell)
{
    while (!cell.empty() && static_cast<unsigned char>(cell.back()) < 33)
        cell.remove_suffix(1);
    double value = 0;
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return value;
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    for (int f = 1; f < argc; ++f) {
        std::ifstream in(argv[f], std::ios::binary);
        const std::string text { std::istreambuf_iterator<char>(in), {} };
        const std::vector<std::string_view> all = lines(text);
        std::vector<double> volumes;
        std::vector<double> ph;
        if (!all.empty() && all.front().find(',') != std::string_view::npos) {
            for (std::size_t i = 1; i < all.size(); ++i) {
                const std::size_t comma = all[i].find(',');
                if (comma == std::string_view::npos)
                    continue;
                volumes.push_back(number(all[i].substr(0, comma)));
                ph.push_back(number(all[i].substr(comma + 1)));
            }
        } else {
            // Column by column, one cell a line, row 0 empty: column 1 the volumes, 2 the pH.
            const std::size_t rows = all.size() / kLoggerColumns;
            for (std::size_t r = 1; r < rows; ++r) {
                if (all[rows + r].size() <= 1)
                    break;
                volumes.push_back(number(all[rows + r]));
                ph.push_back(number(all[2 * rows + r]));
            }
        }
        double steepest = 0;
        double at = 0;
        for (std::size_t i = 1; i < volumes.size(); ++i) {
            const double dv = volumes[i] - volumes[i - 1];
            const double slope = dv > 0 ? (ph[i] - ph[i - 1]) / dv : 0;
            if (slope > steepest || -slope > steepest) {
                steepest = slope > 0 ? slope : -slope;
                at = (volumes[i] + volumes[i - 1]) / 2;
            }
        }
        std::printf("%s %zu %.4f\n", argv[f], volumes.size(), at);
    }
    return 0;
}
