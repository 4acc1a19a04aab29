#pragma once
#include "platform/pch.hpp"

#include <gtest/gtest.h>
