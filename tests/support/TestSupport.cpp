/*
 * Creates a uniquely named folder under the system's temporary directory when constructed, and
 * deletes it with its contents when destroyed, ignoring deletion errors.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <string>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cellblock-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_path = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace testing_support
