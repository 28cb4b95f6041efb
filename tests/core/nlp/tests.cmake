# Tests of the language pipeline: zp_add_test(name sources...)
