#include "app/QivCore/QivNetWorkerUpFiles.hpp"

#include "platform/base/Log.hpp"
#include "platform/gfx/Image.hpp"

void QivNetWorkerUpFiles::appendPartWithFileData(std::string data, std::string key, std::string fileName) {
    datas_.push_back({std::move(data), std::move(key), std::move(fileName)});
}

void QivNetWorkerUpFiles::appendJPEGImages(const std::vector<std::shared_ptr<gfx::Image>>& images,
                                           double quality) {
    for (std::size_t i = 0; i < images.size(); ++i) {
        std::optional<std::string> jpeg = images[i] ? images[i]->jpegData(quality) : std::nullopt;
        if (!jpeg) {
            base::logWarning("upload image " + std::to_string(i) + " could not be encoded; left out");
            continue;
        }
        auto n = std::to_string(i);
        appendPartWithFileData(std::move(*jpeg), "img" + n, "img" + n + ".jpg");
    }
}
