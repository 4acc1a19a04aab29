#pragma once
// A message in an alert without title and with one "OK" button; the alert
// reports nothing when it closes.

#include <optional>
#include <string>

void ShowMessageAlert(const std::optional<std::string>& message);
