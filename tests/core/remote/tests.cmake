# Tests of the remote-recognizer core: zp_add_test(name sources...)
