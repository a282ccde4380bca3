/*
 * Preloaded into the sanitizer job so that llvmpipe can run there with full
 * allocation stacks. LLVM registers the unwind tables of the shaders it
 * compiles with libgcc; the first unwind after that sorts them under
 * libgcc's lock and allocates while holding it, and the sanitizer's
 * allocator unwinds again to record that allocation's stack: the thread
 * waits on its own lock. With these two calls doing nothing, the compiled
 * shaders have no unwind tables, which only cuts a stack short inside one;
 * no exception passes through them.
 */

void __register_frame(void* begin)
{
    (void)begin;
}

void __deregister_frame(void* begin)
{
    (void)begin;
}
