#include "temp_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace sortwick::test {

namespace {

fs::path fromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string toUtf8(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "sortwick-test-" << stamp << "-" << random() << "-" << counter++;
        fs::path candidate = fs::temp_directory_path() / name.str();
        if (fs::create_directory(candidate)) {
            m_path = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;  // a leftover temporary folder is harmless
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string TempDir::folder() const {
    std::string text = toUtf8(m_path);
    if (text.empty() || text.back() != static_cast<char>(fs::path::preferred_separator)) {
        text += static_cast<char>(fs::path::preferred_separator);
    }
    return text;
}

void TempDir::write(const std::string& relative, const std::string& content) const {
    fs::path target = m_path / fromUtf8(relative);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + relative);
    }
}

void TempDir::mkdir(const std::string& relative) const {
    fs::create_directories(m_path / fromUtf8(relative));
}

bool TempDir::exists(const std::string& relative) const {
    std::error_code error;
    return fs::exists(fs::symlink_status(m_path / fromUtf8(relative), error));
}

std::string TempDir::read(const std::string& relative) const {
    std::ifstream in(m_path / fromUtf8(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> TempDir::files() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(m_path)) {
        if (entry.is_symlink() || !entry.is_regular_file()) {
            continue;
        }
        std::u8string relative = fs::relative(entry.path(), m_path).generic_u8string();
        found.emplace_back(relative.begin(), relative.end());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace sortwick::test
