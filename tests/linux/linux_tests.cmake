# Tests of the Linux adapters against the real system services.
include(tests/linux/adapters.cmake OPTIONAL)
include(tests/linux/elf.cmake OPTIONAL)
include(tests/linux/documents.cmake OPTIONAL)
