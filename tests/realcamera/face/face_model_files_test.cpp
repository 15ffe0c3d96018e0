// Finding and checking the model files: SHA-256 against the published test
// vectors, folders with a missing, short or foreign file named in one line,
// and where an executable looks.
#include "realcamera/face/face_model_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(FaceModelFiles, Sha256OfTheStandardVectors) {
    // FIPS 180-4's examples: empty, one block, two blocks, and a million a's.
    EXPECT_EQ(face::sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(face::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(face::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(face::sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("face_models_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    fs::path m_dir;
};

TEST_F(ScratchFolder, EachWrongFileIsNamedWithHowToGetIt) {
    std::string problem = face::checkModelDirectory(m_dir.string());
    EXPECT_NE(problem.find(face::kDetectModelFile.name), std::string::npos) << problem;
    EXPECT_NE(problem.find("missing"), std::string::npos) << problem;
    EXPECT_NE(problem.find("scripts/run"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line";

    write(face::kDetectModelFile.name, "short");
    problem = face::checkModelDirectory(m_dir.string());
    EXPECT_NE(problem.find(face::kDetectModelFile.name), std::string::npos) << problem;
    EXPECT_NE(problem.find("5 bytes"), std::string::npos) << problem;

    // The right size, other bytes.
    write(face::kDetectModelFile.name, std::string(face::kDetectModelFile.size, 'x'));
    problem = face::checkModelDirectory(m_dir.string());
    EXPECT_NE(problem.find(face::kDetectModelFile.name), std::string::npos) << problem;
    EXPECT_NE(problem.find("SHA-256"), std::string::npos) << problem;
}

TEST_F(ScratchFolder, BuildTreeFirstThenTheInstalledShareFolder) {
    const std::vector<std::string> where = face::faceModelCandidates("/opt/x/bin/anaglyph");
    ASSERT_EQ(where.size(), 2u);
    EXPECT_EQ(where[0], "/opt/x/bin/face");
    EXPECT_EQ(where[1], "/opt/x/share/anaglyph/face");
    // This test's own program, as the viewer finds its own.
    EXPECT_EQ(fs::path(face::currentExecutablePath()).filename(), "face_model_files_test");

    // Neither folder exists: the build tree's is named.
    const fs::path exe = m_dir / "bin" / "anaglyph";
    face::ModelLookup lookup = face::faceModelDirectory(exe.string());
    EXPECT_EQ(lookup.directory, (m_dir / "bin" / "face").string());
    EXPECT_FALSE(lookup.problem.empty());
    // Only the installed folder exists, with a bad file: it is the one named.
    fs::create_directories(m_dir / "share" / "anaglyph" / "face");
    lookup = face::faceModelDirectory(exe.string());
    EXPECT_EQ(lookup.directory, (m_dir / "share" / "anaglyph" / "face").string());
    EXPECT_NE(lookup.problem.find("share/anaglyph/face"), std::string::npos) << lookup.problem;
}

}  // namespace
