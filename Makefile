# The two commands of the README, each self-sufficient on a fresh Debian machine:
#   make run   builds the program and its data files only, and starts it on the bundled corpora
#   make test  builds everything (tests and benchmarks too) and runs every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev tmux xz-utils \
  libchafa-dev libglib2.0-dev libpng-dev hershey-fonts-data

.PHONY: all deps configure build program run test bench install sanitize fuzz fuzz-deps fuzz-run clean

all: build

# Installs the Debian packages the build needs when one is missing.
deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installation des paquets :$$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program and the data files it reads, nothing else.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target sermota sermota_data

run: program
	./$(BUILD)/sermota $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The program, the preparation tool and the data files under PREFIX
# (bin/ and share/sermota/).
PREFIX ?= /usr/local
install: program
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	cmake --build $(BUILD) --target bench -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSERMOTA_SANITIZE=ON -DSERMOTA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets of fuzz/, built with clang in build-fuzz/.
FUZZ_PACKAGES := clang libclang-rt-dev
FUZZ_TIME ?= 15

# Installs clang and its fuzzer runtime when they are missing and packages can
# be installed (root or sudo); elsewhere fuzz-run says it skips.
fuzz-deps: deps
	@if ! fuzz/have-clang-fuzzer >/dev/null 2>&1; then \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  if [ "$$(id -u)" = 0 ] || sudo -n true 2>/dev/null; then \
	    echo "Installation des paquets : $(FUZZ_PACKAGES)"; \
	    $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $(FUZZ_PACKAGES) || true; \
	  fi; \
	fi

fuzz: fuzz-deps
	@fuzz/have-clang-fuzzer >/dev/null 2>&1 || { echo "clang avec libFuzzer est introuvable : pas de cibles de fuzzing"; exit 1; }
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=$$(fuzz/have-clang-fuzzer) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSERMOTA_FUZZ=ON -DSERMOTA_TESTS=OFF -DSERMOTA_BENCH=OFF
	cmake --build build-fuzz --target fuzz -j $(JOBS)

# Runs every fuzz target for FUZZ_TIME seconds from its seeds; a crash, a
# leak or a time-out fails. Without clang it says so and succeeds.
fuzz-run: fuzz-deps
	@if fuzz/have-clang-fuzzer >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory fuzz && fuzz/run-all build-fuzz $(FUZZ_TIME); \
	else \
	  echo "fuzzing sauté : clang avec libFuzzer (-fsanitize=fuzzer) est introuvable sur cette machine"; \
	fi

clean:
	rm -rf $(BUILD) build-asan build-fuzz
