#pragma once
// The form controls of one web page: a view over each control's room on the
// page that takes focus and input (text fields and areas through the
// keyboard, selects through a sheet of their options, check boxes, radio
// buttons, file choosers, buttons) and keeps what was entered for as long as
// the page is shown, and the data a form sends when it is submitted.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/View.hpp"

namespace ui::detail {

// A file a file input holds.
struct FormFile {
    std::string fileName;
    std::string contentType;
    std::string bytes;
};

// What one submission of a form sends, and where.
struct FormSubmission {
    // A GET goes to the action with the form's data as its query; a POST to
    // the action as it stands.
    std::string address;
    bool post = false;
    bool multipart = false;
    net::FormFields fields;
    std::vector<net::FilePart> files;
    std::size_t uploadBytes() const;
};

class WebForm {
public:
    struct Callbacks {
        // A submit button was tapped (its index), or return pressed in the
        // last field of the form (-1).
        std::function<void(int form, int submitter)> submit;
        // A file input wants a file; `done` is called with it, or with nothing.
        std::function<void(const std::string& accept, std::function<void(std::optional<FormFile>)> done)> chooseFile;
    };

    // The views go into `page`, the view the page is drawn in.
    WebForm(std::vector<gfx::HtmlDocument::Control> controls, std::vector<gfx::HtmlDocument::Form> forms,
            const std::shared_ptr<View>& page, Callbacks callbacks);
    ~WebForm();
    WebForm(const WebForm&) = delete;
    WebForm& operator=(const WebForm&) = delete;

    // After each layout: the controls' frames on the page and the scale the
    // page is shown at.
    void place(const std::vector<gfx::HtmlDocument::Control>& laidOut, double scale);

    // The data set of `form` as a browser builds it, with the button that
    // submitted it (-1 for none).
    std::optional<FormSubmission> submission(int form, int submitter) const;

    // The view standing for control `index`, null for one without a view
    // (hidden inputs, controls not shown).
    std::shared_ptr<View> viewFor(std::size_t index) const;

private:
    struct Field;
    void build(std::size_t index, const std::shared_ptr<View>& page);
    void tapped(std::size_t index);
    // Puts the keyboard in the next text field of control `index`'s form;
    // false when it was the form's last.
    bool focusAfter(std::size_t index);
    void checkRadio(std::size_t index);
    std::string currentValue(const Field& field) const;

    std::vector<std::shared_ptr<Field>> fields_;
    std::vector<gfx::HtmlDocument::Form> forms_;
    Callbacks callbacks_;
    // Alive while the form is: handed to the views' callbacks, which stop with it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ui::detail
