#pragma once
// The ordered file parts of one upload: bytes, form field name, file name. Parts
// go out in the order they were appended, each with an empty content type.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gfx {
class Image;
}

class QivNetWorkerUpFiles {
public:
    // With a path, the part is that file's content, streamed from disk as the
    // upload goes, and `data` is not used.
    struct Part {
        std::string data;
        std::string key;
        std::string fileName;
        std::filesystem::path path = {};
    };

    void init() { datas_.clear(); }
    // Starts from parts made elsewhere, taken over as they are.
    void initWithMutArray(std::vector<Part> datas) { datas_ = std::move(datas); }
    void appendPartWithFileData(std::string data, std::string key, std::string fileName);
    // The file at `path`, read as it is sent, never whole into memory.
    void appendPartWithFileAtPath(std::filesystem::path path, std::string key, std::string fileName);
    // Each image as JPEG at `quality`, named "img0", "img1", ... with file names
    // "img0.jpg", "img1.jpg", ... in list order. An image that cannot be encoded
    // (absent) is skipped without shifting the numbers of the others.
    void appendJPEGImages(const std::vector<std::shared_ptr<gfx::Image>>& images, double quality = 0.5);
    // One image as JPEG under `key` / `fileName`. False, with nothing appended,
    // when there is no image or it cannot be encoded: the upload's text fields
    // still go, so the caller only decides what to log.
    bool appendJPEGImage(const std::shared_ptr<gfx::Image>& image, std::string key, std::string fileName,
                         double quality = 0.5);

    const std::vector<Part>& datas() const { return datas_; }
    void setDatas(std::vector<Part> datas) { datas_ = std::move(datas); }

private:
    std::vector<Part> datas_;
};
