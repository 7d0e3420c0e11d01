# The two commands of the README: `make run` and `make test`.
# Both install what is missing, configure, build with two jobs, then start the
# program or run every test.

BUILD_DIR ?= build
BUILD_TYPE ?= Debug
JOBS ?= 2
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
CMAKE_ARGS ?=

.PHONY: all setup configure build run test bench clean format

all: build

setup:
	scripts/setup

configure: setup
	@if [ ! -f "$(BUILD_DIR)/CMakeCache.txt" ]; then \
	  cmake -S . -B "$(BUILD_DIR)" -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS); \
	else \
	  cmake -S . -B "$(BUILD_DIR)" $(CMAKE_ARGS) >/dev/null; \
	fi

# AUTOMOC misses a new Q_OBJECT header that the source globs pick up in an
# existing build directory (after a merge, say); dropping its stamps makes it
# look again. It re-runs moc only where something changed.
build: configure
	@find "$(BUILD_DIR)" -path '*_autogen/timestamp' -delete
	cmake --build "$(BUILD_DIR)" -j $(JOBS)

run: build
	scripts/run "$(BUILD_DIR)"

test: build
	scripts/test "$(BUILD_DIR)"

# Benchmarks need an optimised build of their own.
bench: setup
	cmake -S . -B build-release -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF $(CMAKE_ARGS)
	@find build-release -path '*_autogen/timestamp' -delete
	cmake --build build-release -j $(JOBS)
	scripts/bench build-release

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf "$(BUILD_DIR)" build-release
