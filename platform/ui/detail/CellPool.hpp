#pragma once
// What tables and collection views share about their cells: the visible ones
// by index path, and the queues of cells waiting for reuse by identifier.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/IndexPath.hpp"

namespace ui::detail {

template <typename Cell>
class CellPool {
public:
    // More cells than a screen shows are let go instead of queued.
    static constexpr std::size_t kMaxQueued = 32;

    std::map<IndexPath, std::shared_ptr<Cell>> visible;

    std::shared_ptr<Cell> at(const IndexPath& indexPath) const {
        auto it = visible.find(indexPath);
        return it == visible.end() ? nullptr : it->second;
    }
    std::vector<std::shared_ptr<Cell>> cells() const {
        std::vector<std::shared_ptr<Cell>> all;
        for (const auto& [ip, cell] : visible) all.push_back(cell);
        return all;
    }
    std::vector<IndexPath> paths() const {
        std::vector<IndexPath> all;
        for (const auto& [ip, cell] : visible) all.push_back(ip);
        return all;
    }
    std::optional<IndexPath> pathOf(const Cell& cell) const {
        for (const auto& [ip, c] : visible) {
            if (c.get() == &cell) return ip;
        }
        return std::nullopt;
    }

    // Takes the cell off screen; one without identifier is let go.
    void enqueue(const std::shared_ptr<Cell>& cell) {
        cell->removeFromSuperview();
        if (cell->reuseIdentifier().empty()) return;
        auto& queue = queues_[cell->reuseIdentifier()];
        if (queue.size() < kMaxQueued) queue.push_back(cell);
    }
    // A waiting cell of that identifier, prepared for reuse, or null.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto queue = queues_.find(identifier);
        if (queue == queues_.end() || queue->second.empty()) return nullptr;
        auto cell = std::move(queue->second.back());
        queue->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }

private:
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> queues_;
};

// A cell asked for as a class it is not, or for an identifier nothing was
// registered for: programming errors, thrown as std::logic_error so that the
// screen's test fails saying which identifier and which classes.
[[noreturn]] void throwWrongCellClass(const char* list, const std::string& identifier,
                                      const IndexPath& indexPath, const std::type_info& asked,
                                      const std::type_info& actual);
[[noreturn]] void throwUnregisteredCell(const char* list, const std::string& identifier,
                                        const IndexPath& indexPath, const std::type_info& asked);

template <typename T, typename Cell>
std::shared_ptr<T> checkedCell(const std::shared_ptr<Cell>& cell, const char* list,
                               const std::string& identifier, const IndexPath& indexPath) {
    if (!cell) throwUnregisteredCell(list, identifier, indexPath, typeid(T));
    auto typed = std::dynamic_pointer_cast<T>(cell);
    if (!typed) throwWrongCellClass(list, identifier, indexPath, typeid(T), typeid(*cell));
    return typed;
}

}  // namespace ui::detail
