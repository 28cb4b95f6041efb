# Tests of the predefined recognizers: zp_add_test(name sources...)
