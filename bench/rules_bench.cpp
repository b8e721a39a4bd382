// What the rules beyond the extension cost, in interleaved rounds on identical trees:
//   rules_bench [files] [rounds]
// 1. The preview of `files` waiting files (100,000 when not given), flat and nested in stray
//    folders, against the scan alone over the same tree: the preview changes nothing, so every
//    round of both reads the one tree.
// 2. A normal pass over `files` files with 50 name patterns above 50 extension groups against
//    the same pass with 100 extension groups, each round on two fresh, identical trees (the
//    patterns match no file, so every file is tried against all of them, and both passes move
//    every file to the same place).
// Each line gives the ratios' min / median / max over the rounds (5 when not given).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/file_system.h"
#include "sorter.h"

namespace {

namespace fs = std::filesystem;
namespace engine = sortwick::engine;
using sortwick::common::GroupList;
using Clock = std::chrono::steady_clock;

// `files` files below `desktop`/Sortwick, with extensions e0 to e49; nested puts them 100 to a
// stray folder two levels down.
void makeTree(const fs::path& desktop, std::size_t files, bool nested) {
    const fs::path drop = desktop / "Sortwick";
    fs::create_directories(drop);
    for (std::size_t i = 0; i < files; ++i) {
        fs::path folder = drop;
        if (nested) {
            folder =
                drop / ("Trip " + std::to_string(i / 1000)) / ("Day " + std::to_string(i / 100));
            if (i % 100 == 0) {
                fs::create_directories(folder);
            }
        }
        std::ofstream(folder / ("f" + std::to_string(i) + ".e" + std::to_string(i % 50)));
    }
}

double millisecondsOf(const std::function<void()>& run) {
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void printRatios(const char* what, std::vector<double> ratios) {
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-58s min %.3f  median %.3f  max %.3f\n", what, ratios.front(),
                ratios[ratios.size() / 2], ratios.back());
}

GroupList extensionGroups(int count) {
    GroupList groups;
    for (int i = 0; i < count; ++i) {
        groups.push_back({"e" + std::to_string(i), "G" + std::to_string(i)});
    }
    return groups;
}

GroupList patternsAboveExtensions() {
    GroupList groups;
    for (int i = 0; i < 50; ++i) {
        groups.push_back({"zz" + std::to_string(i) + "_*.e?", "P" + std::to_string(i)});
    }
    GroupList extensions = extensionGroups(50);
    groups.insert(groups.end(), extensions.begin(), extensions.end());
    return groups;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (files == 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: rules_bench [files] [rounds]\n");
        return 2;
    }
    const fs::path base =
        fs::temp_directory_path() /
        ("sortwick-rules-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
    auto fileSystem = sortwick::platform::makeNativeFileSystem();
    auto services = sortwick::platform::makeNativeFileServices();
    engine::SilentObserver observer;

    for (const bool nested : {false, true}) {
        const fs::path desktop = base / (nested ? "nested" : "flat");
        makeTree(desktop, files, nested);
        engine::Engine previewing(*fileSystem, *services, observer, observer);
        engine::Sorter scanning(*fileSystem, *services, observer, observer);
        const std::string desk = desktop.string() + "/";
        previewing.setDropFolder(desk);
        scanning.setDropFolder(desk);
        const auto groups = std::make_shared<const GroupList>(extensionGroups(100));
        previewing.setGroups(groups);
        scanning.setGroups(groups);
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            double preview = 0;
            double scan = 0;
            const auto runPreview = [&] {
                preview = millisecondsOf([&] {
                    if (previewing.preview(previewing.previewTicket()).entries.size() != files) {
                        std::fprintf(stderr, "the preview missed files\n");
                    }
                });
            };
            const auto runScan = [&] {
                scan = millisecondsOf([&] {
                    engine::FileList list;
                    scanning.collectFiles(engine::PassKind::Normal, list);
                });
            };
            // Which goes first alternates, so a warmer cache favours neither.
            if (round % 2 == 0) {
                runPreview();
                runScan();
            } else {
                runScan();
                runPreview();
            }
            ratios.push_back(preview / scan);
        }
        printRatios(nested ? "preview / scan alone, nested" : "preview / scan alone, flat", ratios);
        fs::remove_all(desktop);
    }

    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const fs::path patterned = base / ("patterned-" + std::to_string(round));
        const fs::path plain = base / ("plain-" + std::to_string(round));
        makeTree(patterned, files, false);
        makeTree(plain, files, false);
        const auto pass = [&](const fs::path& desktop, GroupList groups) {
            engine::Engine sorting(*fileSystem, *services, observer, observer);
            sorting.setDropFolder(desktop.string() + "/");
            sorting.setGroups(std::make_shared<const GroupList>(std::move(groups)));
            double took = 0;
            took = millisecondsOf([&] {
                if (sorting.runPass(engine::PassKind::Normal).moved != files) {
                    std::fprintf(stderr, "a pass left files\n");
                }
            });
            return took;
        };
        double withPatterns = 0;
        double withExtensions = 0;
        if (round % 2 == 0) {
            withPatterns = pass(patterned, patternsAboveExtensions());
            withExtensions = pass(plain, extensionGroups(100));
        } else {
            withExtensions = pass(plain, extensionGroups(100));
            withPatterns = pass(patterned, patternsAboveExtensions());
        }
        ratios.push_back(withPatterns / withExtensions);
        fs::remove_all(patterned);
        fs::remove_all(plain);
    }
    printRatios("pass, 50 patterns + 50 extensions / 100 extensions", ratios);
    fs::remove_all(base);
    return 0;
}
