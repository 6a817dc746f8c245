# The two commands of the README, each self-sufficient on a fresh Debian machine:
#   make run   builds the program and its data files only, and starts it on the bundled corpora
#   make test  builds everything (tests and benchmarks too) and runs every test
# and for Windows, cross-built with MinGW-w64:
#   make windows       build-windows/sermota.exe, sermota-prep.exe, the data, sermota-windows.zip
#   make windows-test  the tests built for Windows and run under Wine (skipped without Wine)
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev tmux xz-utils \
  libchafa-dev libglib2.0-dev libpng-dev hershey-fonts-data zlib1g-dev liblzma-dev
# The references the benchmarks compare with (rg), and their memory figures (GNU time).
BENCH_PACKAGES := ripgrep time

# The cross compiler (posix threads: std::thread for the preparation tool)
# and GoogleTest's sources for the Windows tests; Wine to run them.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix googletest libz-mingw-w64-dev
WINE_PACKAGES := wine wine64
WINDOWS_BUILD := build-windows

.PHONY: all deps configure build program run test bench install sanitize fuzz fuzz-deps fuzz-run clean \
  windows-deps windows-configure windows windows-test

all: build

# Installs the Debian packages the build needs when one is missing.
install_missing = missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installation des paquets :$$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

deps:
	@$(call install_missing,$(PACKAGES))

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

bench: PACKAGES += $(BENCH_PACKAGES)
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

windows-deps: deps
	@$(call install_missing,$(WINDOWS_PACKAGES))

# The Linux build gives the tools that build the data and the font table (the
# same files on both systems) and the program the Windows one is compared with.
windows-configure: windows-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target sermota sermota-prep sermota-fonttable sermota-pictures sermota_data
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DSERMOTA_BENCH=OFF -DSERMOTA_HOST_BUILD=$(abspath $(BUILD))

windows: windows-configure
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows_package
	@ls -l $(WINDOWS_BUILD)/sermota.exe $(WINDOWS_BUILD)/sermota-prep.exe $(WINDOWS_BUILD)/sermota-windows.zip

# Wine is installed when it can be; without it the Windows tests are built
# and skipped with a message, never failed.
windows-test: windows
	-@$(call install_missing,$(WINE_PACKAGES))
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@if command -v wine >/dev/null 2>&1 && WINEDEBUG=-all WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine-prefix wine cmd /c exit >/dev/null 2>&1; then \
	  cd $(WINDOWS_BUILD) && WINEDEBUG=-all WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine-prefix \
	    ctest --output-on-failure -j $(JOBS); \
	else \
	  echo "Wine n'est pas utilisable ici : tests Windows construits mais pas lancés."; \
	fi

clean:
	rm -rf $(BUILD) build-asan build-fuzz $(WINDOWS_BUILD)
