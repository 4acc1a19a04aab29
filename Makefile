# Two commands: `make run` starts Kovi, `make test` runs the test suite.
# Both install what is missing and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug $(if $(filter true,$(CI)),-DKOVI_WERROR=ON)

.PHONY: run test build deps

run: build
	$(BUILD)/app/kovi

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

deps:
	@scripts/install-deps
