# The OpenCL sources that travel inside the plug-in, in the order of its source table.
set(KY_KERNEL_SOURCES
    kybucklefunctions kyccdfunctions kybvhbuildfunctions kymortoncode kyspringsimfunctions kysumspringsfunctions
    kyapplyfanfunctions kystrandsimulationfunctions
    ApplyFan IntegrateForces calcCollideAtStart calcEdgeCollision calcTriTriCollision calcTriVertCollision
    calcVertTriCollision CopyHairTangentsIntoNormals FaceData FillFloatArray FillFloat4Array FillIntArray GetSimResult
    LineFaceCollide MarkCollideEnable SetEdgeRests SpringSim SumSprings UpdateLineFaceCollideResults
    UpdateUnmorphedPositions VertNormals buildLBVHFromMortonCodes calcLBVHBounds calcMortonCodes
    calcMortonCodesFromEdges calcMortonCodesFromVerts initLBVHLeafNodes initLBVHLeafNodesFromEdges
    initLBVHLeafNodesFromVerts VolCalcCellMortonCodes setPast setValueToId simpleAdd sumEdgeCollision
    sumTriTriCollision sumVertTriCollision VelSmoothSurface VolCellSelfCollide VolInitCellBVHLeafNodes VolSumCells
    UpdateForCollisionFromStrands UpdatePastForCollisionFromStrands UpdateStrandsFromCollision
    UpdateUnmorphedPositions VolPopulateCells VolCellFaceCollide VolCellSelfCollideSum VolSetVertCellUVW
    VolUpdateVertCellUVW VolFinalizeCells VolSmoothSurface VolUpdateCellPositions VolSimCells StrandSimulation
    StrandSDFCollision VolBalanceOwnSkinContacts ApproachEdgeRests VolTurnFrames
    VolTurnRegions VolDampJoints)

add_executable(embed_kernels ${CMAKE_CURRENT_LIST_DIR}/EmbedKernels.cpp)
target_link_libraries(embed_kernels PRIVATE Qt5::Core)

# Compiles `kernelSourceTable`, made from the .cl files in `folder`, into `target`.
function(ky_embed_kernels target folder)
    list(TRANSFORM KY_KERNEL_SOURCES REPLACE ".+" "${folder}/\\0.cl" OUTPUT_VARIABLE files)

    file(GLOB headers CONFIGURE_DEPENDS ${folder}/include/*.h)
    set(table ${CMAKE_CURRENT_BINARY_DIR}/KernelSourceTable.cpp)
    add_custom_command(OUTPUT ${table} COMMAND embed_kernels ${table} ${files} DEPENDS embed_kernels ${files} ${headers}
                       COMMENT "Compressing the kernel sources" VERBATIM)
    set_source_files_properties(${table} PROPERTIES SKIP_AUTOMOC ON)
    target_sources(${target} PRIVATE ${table})
endfunction()
