#include "platform/ui/detail/CellPool.hpp"

#include <stdexcept>

#include "platform/base/TypeName.hpp"

namespace ui::detail {

void throwWrongCellClass(const char* list, const std::string& identifier, const IndexPath& indexPath,
                         const std::type_info& asked, const std::type_info& actual) {
    std::string wanted = base::typeName(asked);
    std::string found = base::typeName(actual);
    throw std::logic_error(std::string(list) + ": the cell for \"" + identifier + "\" at " +
                           indexPath.description() + " is a " + found + ", not the " + wanted +
                           " it was asked for as; register " + wanted + " for \"" + identifier +
                           "\" or ask for " + found);
}

void throwUnregisteredCell(const char* list, const std::string& identifier, const IndexPath& indexPath,
                           const std::type_info& asked) {
    throw std::logic_error(std::string(list) + ": no cell class registered for \"" + identifier +
                           "\" (asked for as " + base::typeName(asked) + " at " + indexPath.description() +
                           "); register it first");
}

}  // namespace ui::detail
