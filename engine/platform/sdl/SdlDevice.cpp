// SDL device services.
