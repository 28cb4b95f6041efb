# Tests of the Flair recognizer's core: zp_add_test(name sources...)
zp_add_test(flair_test tests/core/models/flair_test.cc)
