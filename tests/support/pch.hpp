#pragma once
#include "platform/pch.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
