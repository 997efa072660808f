; Temporary stand-ins so the image links while the handlers are written.
cpu 8086
bits 16
global MaskFollower, RedirectHandler, MultiplexService, MouseGate, BareReturn, softwareVector
section .resident.text progbits alloc exec write align=1
MaskFollower:
RedirectHandler:
MultiplexService:
BareReturn:
    iret
    db 0CDh
softwareVector:
    db 0
section .resident.mousegate progbits alloc exec write align=1
MouseGate:
    iret
