# Tests of the anonymization core: zp_add_test(name sources...)
