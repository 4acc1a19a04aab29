#include "app/catalogue/VRAddViewController.hpp"

#include "app/catalogue/VRQivBeginViewController.hpp"
#include "app/catalogue/VRQivPastViewController.hpp"

// The VR pages keep VR records of their own: the search's exhibitions carry no
// VR page, and each page drops whatever it is handed.
std::shared_ptr<ui::ViewController> VRAddViewController::makePage(std::size_t index) {
    if (index == 0) return makeExhibitionPage<VRQivBeginViewController>();
    return makeExhibitionPage<VRQivPastViewController>();
}
