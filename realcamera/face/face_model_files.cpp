// The pinned model files, where they are looked for, and their check.
#include "realcamera/face/face_model_files.h"

#include <filesystem>
#include <system_error>

namespace face {

namespace fs = std::filesystem;

const ModelFile kDetectModelFile = {
    "face_detection_back_256x256_barracuda.onnx", 603432,
    "427cbbe0fc41448d09e1dc9cfabe2423d997cf2faaeab91fadd09a510b63b8e2"};
const ModelFile kFollowModelFile = {
    "face_detection_front_128x128_barracuda.onnx", 442005,
    "d388b1cf8a5f6f1af2b3f4c14f6d0f138bab970cd618cccd12dddb7484e82e51"};

std::vector<std::string> faceModelCandidates(const std::string& executablePath) {
    const fs::path folder = fs::path(executablePath).parent_path();
    return {(folder / "face").string(),
            (folder / ".." / "share" / "anaglyph" / "face").lexically_normal().string()};
}

std::string checkModelDirectory(const std::string& directory) {
    for (const ModelFile* file : {&kDetectModelFile, &kFollowModelFile}) {
        const fs::path path = fs::path(directory) / file->name;
        std::error_code error;
        const std::uintmax_t size = fs::file_size(path, error);
        std::string wrong;
        if (error) {
            wrong = "is missing";
        } else if (size != file->size) {
            wrong = "has " + std::to_string(size) + " bytes, not " + std::to_string(file->size);
        } else if (fileSha256(path.string()) != file->sha256) {
            wrong = "is not the pinned file (its SHA-256 differs)";
        }
        if (!wrong.empty()) {
            return "face model " + path.string() + " " + wrong + ": " + kModelFetchHint;
        }
    }
    return "";
}

ModelLookup faceModelDirectory(const std::string& executablePath) {
    const std::vector<std::string> candidates = faceModelCandidates(executablePath);
    for (const std::string& candidate : candidates) {
        if (checkModelDirectory(candidate).empty()) return {candidate, ""};
    }
    // None checks out: name the problem of the folder that is there (an
    // install with a damaged file), else of the build tree's.
    for (const std::string& candidate : candidates) {
        std::error_code error;
        if (fs::is_directory(candidate, error)) return {candidate, checkModelDirectory(candidate)};
    }
    return {candidates.front(), checkModelDirectory(candidates.front())};
}

std::string currentExecutablePath() {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace face
