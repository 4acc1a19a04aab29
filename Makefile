# Two commands: `make run` starts Kovi (with the sandbox marketplace and a
# messaging hub), `make test` runs the test suite. Both install what is missing
# and build first. `make run ARGS="--screenshot kovi.png --after 2"` passes
# arguments to Kovi.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug $(if $(filter true,$(CI)),-DKOVI_WERROR=ON)

.PHONY: run test build deps

run: build
	scripts/run-kovi $(BUILD) -- $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

deps:
	@scripts/install-deps
