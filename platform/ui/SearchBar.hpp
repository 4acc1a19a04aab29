#pragma once
// A search bar: a grey bar with a rounded search field and, while asked for,
// a cancel button on its right. Its parts are its direct subviews, as on the
// platform, so screens that restyle them can find them: the background
// (SearchBarBackground), the field (SearchBarTextField) and the cancel button.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    // After each change the member makes (not when code sets the text).
    virtual void searchBar_textDidChange(SearchBar&, const std::string& searchText) { (void)searchText; }
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

class SearchBarBackground : public View {};
class SearchBarTextField : public TextField {};

class SearchBar : public View, public TextFieldDelegate {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    std::string text() const;
    void setText(const std::string& text);
    void setPlaceholder(const std::string& placeholder);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool shows, bool animated = false);

    std::weak_ptr<SearchBarDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    // The field (absent once a screen has taken it out).
    std::shared_ptr<SearchBarTextField> textField() const;

    // The field's side of it.
    bool textFieldShouldBeginEditing(TextField&) override;
    void textFieldDidBeginEditing(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;
    bool textFieldShouldReturn(TextField&) override;

protected:
    void layoutSubviews() override;

private:
    void fieldChanged();
    void cancelTapped();

    std::weak_ptr<SearchBarTextField> field_;
    std::shared_ptr<Button> cancel_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    bool showsCancel_ = false;
};

}  // namespace ui
