/*
 * Gathers the file parts of one upload in datas_, in call order, from which QivNetWorker::UpLoad
 * builds the multipart request.
 */
#include "app/QivCore/QivNetWorkerUpFiles.hpp"

#include "platform/base/Log.hpp"
#include "platform/gfx/Image.hpp"

void QivNetWorkerUpFiles::appendPartWithFileData(std::string data, std::string key, std::string fileName) {
    datas_.push_back({std::move(data), std::move(key), std::move(fileName)});
}

void QivNetWorkerUpFiles::appendPartWithFileAtPath(std::filesystem::path path, std::string key,
                                                   std::string fileName) {
    // The empty first value is Part::data, unused when a path is set; the values must follow the
    // order in which Part declares its members.
    datas_.push_back({{}, std::move(key), std::move(fileName), std::move(path)});
}

bool QivNetWorkerUpFiles::appendJPEGImage(const std::shared_ptr<gfx::Image>& image, std::string key,
                                          std::string fileName, double quality) {
    // A null image and a failed encoding both end as nullopt, so one test covers them before
    // anything is appended.
    std::optional<std::string> jpeg = image ? image->jpegData(quality) : std::nullopt;
    if (!jpeg) return false;
    appendPartWithFileData(std::move(*jpeg), std::move(key), std::move(fileName));
    return true;
}

void QivNetWorkerUpFiles::appendJPEGImages(const std::vector<std::shared_ptr<gfx::Image>>& images,
                                           double quality) {
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The number is the list position, not the count of parts: if the second of three images
        // fails, img0 and img2 are sent.
        auto n = std::to_string(i);
        if (!appendJPEGImage(images[i], "img" + n, "img" + n + ".jpg", quality)) {
            base::logWarning("upload image " + n + " could not be encoded; left out");
        }
    }
}
